#include "XWindows.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Wake-ups of an idle program against a bare Qt window started the same way,
// in the same run: every thread's context switches (voluntary and involuntary,
// from /proc/PID/task/*/status) over some seconds in which nobody touches the
// program, once its main window is mapped and has settled. Run under an X
// server, where the window system's own traffic counts too:
//   xvfb-run -a -s '-screen 0 1280x900x24' build/lindora-bench-idle
// The program opens with its character window; the second measurement closes
// that window first (as the learner's double click does) and then counts.
// LINDORA_IDLE_SECONDS sets the counted stretch (10 s by default).
namespace {

namespace fs = std::filesystem;

double idleSeconds()
{
    const char *s = std::getenv("LINDORA_IDLE_SECONDS");
    const double v = s ? std::atof(s) : 0;
    return v > 0 ? v : 10.0;
}

// Per thread: name and context switches so far.
struct ThreadCount
{
    std::string name;
    long long switches = 0;
};

std::map<int, ThreadCount> switchesOf(pid_t pid)
{
    std::map<int, ThreadCount> threads;
    std::error_code ec;
    for (const auto &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        ThreadCount t;
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                t.name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.rfind("voluntary_ctxt_switches:", 0) == 0
                     || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                t.switches += std::atoll(line.c_str() + line.find(':') + 1);
        }
        threads[std::atoi(task.path().filename().c_str())] = t;
    }
    return threads;
}

// Starts the program, waits for its main window, optionally closes the
// window whose title is closeTitle, lets it settle, and returns the wake-ups
// a second over the counted stretch; each thread's share goes to threadRates.
double idleWakeUps(Display *d, const std::string &program, const char *closeTitle,
                   std::map<std::string, double> &threadRates)
{
    char pattern[] = "/tmp/lindora-idle-XXXXXX";
    const std::string home = mkdtemp(pattern);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    const char *prefix = "\xe3\x80\x8aLindora\xe3\x80\x8b";
    bool mapped = false;
    Window toClose = None;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!mapped || (closeTitle && toClose == None)) && std::chrono::steady_clock::now() < until) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify || e.xmap.override_redirect)
                continue;
            const std::string title = windowTitle(d, e.xmap.window);
            if (title.rfind(prefix, 0) == 0)
                mapped = true;
            if (closeTitle && title == closeTitle)
                toClose = e.xmap.window;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 200);
    }
    XSelectInput(d, root, NoEventMask);
    double rate = -1;
    if (mapped && (!closeTitle || toClose != None)) {
        // The first start makes the glossary's letter files and speaks the
        // greeting: let both finish.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        if (toClose != None) {
            // As the window manager asks a window to close.
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = toClose;
            e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, toClose, False, NoEventMask, &e);
            XFlush(d);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        const auto before = switchesOf(child);
        const double seconds = idleSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = switchesOf(child);
        long long total = 0;
        for (const auto &[tid, t] : after) {
            const auto b = before.find(tid);
            const long long n = t.switches - (b == before.end() ? 0 : b->second.switches);
            total += n;
            threadRates[tid == child ? std::string("main") : t.name] += double(n) / seconds;
        }
        rate = double(total) / seconds;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove_all(home);
    return rate;
}

void idle(benchmark::State &state, const std::string &program, const char *closeTitle)
{
    // One connection for the whole run.
    static Display_ x;
    if (!x.display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    double total = 0;
    std::map<std::string, double> threads;
    for (auto _ : state) {
        const double rate = idleWakeUps(x.display, program, closeTitle, threads);
        if (rate < 0) {
            state.SkipWithError("the window never came");
            return;
        }
        state.SetIterationTime(idleSeconds());
        total += rate;
    }
    const double n = double(state.iterations());
    state.counters["wakeups_per_s"] = total / n;
    for (const auto &[name, rate] : threads)
        state.counters["thr:" + name] = rate / n;
}

void BM_Idle_Floor_BareQtWindow(benchmark::State &state)
{
    idle(state, LINDORA_BARE_WINDOW, nullptr);
}
void BM_Idle_WithCharacterWindow(benchmark::State &state)
{
    idle(state, LINDORA_PROGRAM, nullptr);
}
void BM_Idle_WithoutCharacterWindow(benchmark::State &state)
{
    idle(state, LINDORA_PROGRAM, "Skin");
}

} // namespace

BENCHMARK(BM_Idle_Floor_BareQtWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_Idle_WithCharacterWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_Idle_WithoutCharacterWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

BENCHMARK_MAIN();
