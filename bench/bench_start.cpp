#include "XWindows.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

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
namespace {

namespace fs = std::filesystem;

bool titleStartsWith(Display *d, Window w, const char *prefix)
{
    return windowTitle(d, w).rfind(prefix, 0) == 0;
}

// Seconds from the start of program to the mapping of a top-level window
// whose title starts with the program's name; negative when none came.
double secondsToWindow(Display *d, const std::string &program, const std::string &home)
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

void startUp(benchmark::State &state, const std::string &program, bool firstStart)
{
    Display_ x;
    if (!x.display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    char pattern[] = "/tmp/lindora-start-XXXXXX";
    const std::string home = mkdtemp(pattern);
    // One start before the timing: the files read at start are then cached,
    // and for warm starts the letter files are made.
    secondsToWindow(x.display, program, home);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstStart)
            fs::remove_all(home + "/data");
        // The X server is still tearing down the last run's windows for a
        // moment after it ends; a start made at once would wait for that.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
        const double s = secondsToWindow(x.display, program, home);
        if (s < 0) {
            state.SkipWithError("the window never came");
            break;
        }
        state.SetIterationTime(s);
        total += s;
    }
    fs::remove_all(home);
    state.counters["ms"] = 1000.0 * total / double(state.iterations());
}

void BM_Start_Floor_BareQtWindow(benchmark::State &state)
{
    startUp(state, LINDORA_BARE_WINDOW, false);
}
void BM_Start_Warm(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, false);
}
void BM_Start_First(benchmark::State &state)
{
    startUp(state, LINDORA_PROGRAM, true);
}

} // namespace

BENCHMARK(BM_Start_Floor_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
