#include "XWindows.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Start-up time of the program against a bare Qt window started the same
// way, in the same run: from starting the process to its main window being
// mapped on the X display, which is when the learner sees it. Run under an X
// server (xvfb-run -a -s '-screen 0 1280x900x24' build/lindora-bench-start).
// A warm start finds the glossary's letter files already made; a first start
// makes them behind the progress window. Starts are half a second apart, as
// a learner's would be, so that none waits for the X server to finish with
// the run before it.
//
// The InTurn runs start the bare window and the program one after the
// other, and give the ratio of their medians. The SessionBus ones start both
// on a session bus of their own, as every desktop session has one. Without
// a bus (a bare X server, as in the others) Qt's accessibility bridge has
// D-Bus look for one as the window's first control is made: it forks to
// launch one, and after the fork each page the program writes to again is
// copied, which costs a larger program more than the bare window.
namespace {

namespace fs = std::filesystem;

bool titleStartsWith(Display *d, Window w, const char *prefix)
{
    return windowTitle(d, w).rfind(prefix, 0) == 0;
}

// Seconds from the start of program to the mapping of a top-level window
// whose title starts with the program's name; negative when none came. A bus
// address, when given, is the programs' session bus.
double secondsToWindow(Display *d, const std::string &program, const std::string &home, const std::string &bus)
{
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!bus.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    double seconds = -1;
    // UTF-8 of "《Lindora》", as both programs' titles begin.
    const char *prefix = "\xe3\x80\x8aLindora\xe3\x80\x8b";
    while (seconds < 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect && titleStartsWith(d, e.xmap.window, prefix))
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (seconds >= 0)
            break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            break;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XSelectInput(d, root, NoEventMask);
    return seconds;
}

// A session bus of the run's own: dbus-daemon, told to print its address.
class SessionBus
{
public:
    SessionBus()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_daemon = fork();
        if (m_daemon == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char buffer[512];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            m_address.append(buffer, std::size_t(n));
            if (m_address.find('\n') != std::string::npos)
                break;
        }
        close(out[0]);
        m_address = m_address.substr(0, m_address.find('\n'));
    }
    ~SessionBus()
    {
        if (m_daemon > 0) {
            kill(m_daemon, SIGTERM);
            waitpid(m_daemon, nullptr, 0);
        }
    }
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;
    const std::string &address() const { return m_address; }

private:
    pid_t m_daemon = -1;
    std::string m_address;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Starts
{
    bool first = false; // the data folder is emptied before each start
    bool inTurn = false; // each start follows one of the bare window
    bool ownBus = false; // on a session bus of the run's own
};

// Starts the program once an iteration; the iteration's time is its start.
// In turn, the bare window is started before it each iteration, so that
// whatever else the machine does over the run weighs on both alike, and the
// counters give both programs' medians and their ratio.
void startUp(benchmark::State &state, const std::string &program, Starts starts)
{
    Display_ x;
    if (!x.display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    std::optional<SessionBus> sessionBus;
    if (starts.ownBus) {
        sessionBus.emplace();
        if (sessionBus->address().empty()) {
            state.SkipWithError("no session bus: dbus-daemon did not start");
            return;
        }
    }
    const std::string bus = sessionBus ? sessionBus->address() : std::string();
    char pattern[] = "/tmp/lindora-start-XXXXXX";
    const std::string home = mkdtemp(pattern);
    // One start of each before the timing: the files read at start are then
    // cached, and for warm starts the letter files are made.
    if (starts.inTurn)
        secondsToWindow(x.display, LINDORA_BARE_WINDOW, home, bus);
    secondsToWindow(x.display, program, home, bus);
    std::vector<double> floor;
    std::vector<double> times;
    // The X server is still tearing down the last run's windows for a moment
    // after it ends; a start made at once would wait for that.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
    for (auto _ : state) {
        state.PauseTiming();
        if (starts.inTurn) {
            pause();
            floor.push_back(secondsToWindow(x.display, LINDORA_BARE_WINDOW, home, bus));
        }
        if (starts.first)
            fs::remove_all(home + "/data");
        pause();
        state.ResumeTiming();
        const double s = secondsToWindow(x.display, program, home, bus);
        if (s < 0 || (!floor.empty() && floor.back() < 0)) {
            state.SkipWithError("the window never came");
            break;
        }
        state.SetIterationTime(s);
        times.push_back(s);
    }
    fs::remove_all(home);
    if (times.empty())
        return;
    state.counters["ms"] = 1000.0 * std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    state.counters["median_ms"] = 1000.0 * median(times);
    if (starts.inTurn) {
        state.counters["floor_median_ms"] = 1000.0 * median(floor);
        state.counters["ratio"] = median(times) / median(floor);
    }
}

void BM_Start_Floor_BareQtWindow(benchmark::State &state)
{
    startUp(state, LINDORA_BARE_WINDOW, {});
}
void BM_Start_Warm(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {});
}
void BM_Start_First(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {.first = true});
}
void BM_Start_InTurn_Warm(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {.inTurn = true});
}
void BM_Start_InTurn_First(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {.first = true, .inTurn = true});
}
void BM_Start_InTurn_SessionBus_Warm(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {.inTurn = true, .ownBus = true});
}
void BM_Start_InTurn_SessionBus_First(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, {.first = true, .inTurn = true, .ownBus = true});
}

} // namespace

BENCHMARK(BM_Start_Floor_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_InTurn_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Start_InTurn_First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Start_InTurn_SessionBus_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Start_InTurn_SessionBus_First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
