// rollway_launch: measures whole processes under a display (xvfb-run), each against the
// trivial SDL2 / OpenGL program (rollway_trivial_window) in the same run.
//
//   rollway_launch [--rounds N] [--game NAME=PATH]...           launch time
//   rollway_launch --rss SECONDS [--rounds N] [--game NAME=PATH]... peak memory of a played run
//
// Launch time: process start (just before fork) to the first frame presented, read by the
// preloaded probe (rollway_probe) at the first SDL_GL_SwapWindow, which ends the process
// there. Each round starts every program once, in turn: the trivial one, then each game
// from the splash (as a player starts it) and from the menu (--scene 1), each with a fresh
// data folder. Medians, with the spread.
//
// Peak memory: each program plays for SECONDS in a window (the game with --autoplay from
// the splash) and is then asked to quit (SIGTERM); the peak resident set comes from the
// kernel (wait4). The probe also logs the allocations of each frame: their median, from
// frame 300 on (after the start and the first load), is the steady figure.
//
// Without --game it measures the rollway built next to it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool game = false;
};

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Outcome {
    bool ok = false;
    double ms = 0;        // launch: start to the first frame
    double peakMb = 0;    // rss: peak resident set
    std::vector<std::uint64_t> ours, driver, other, bytes, physics;   // rss: per frame
};

// Starts `p` with the probe and a fresh data folder; launch mode waits for its first
// frame, rss mode lets it run `seconds` and then stops it.
Outcome runOnce(const Program& p, const fs::path& probe, const fs::path& scratch, double seconds) {
    Outcome out;
    fs::path data = scratch / ("data-" + std::to_string(monotonicNs()));
    fs::create_directories(data);
    fs::path stamp = scratch / "first-frame";
    fs::path frames = scratch / "frames";
    fs::remove(stamp);
    fs::remove(frames);
    std::vector<std::string> args = p.argv;
    if (p.game) {
        args.push_back("--data-dir");
        args.push_back(data.string());
        if (seconds > 0) args.push_back("--autoplay");
    } else if (seconds > 0) {
        args.push_back("--hold");
    }
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    std::int64_t start = monotonicNs();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("LD_PRELOAD", probe.c_str(), 1);
        if (seconds > 0) {
            setenv("ROLLWAY_PROBE_FRAMES", frames.c_str(), 1);
            setenv("ROLLWAY_PROBE_CLASSIFY", "1", 1);
        } else {
            setenv("ROLLWAY_PROBE_FIRST_FRAME", stamp.c_str(), 1);
            setenv("ROLLWAY_PROBE_EXIT", "1", 1);
        }
        if (!std::getenv("ROLLWAY_LAUNCH_VERBOSE")) {
            FILE* null = std::fopen("/dev/null", "w");
            if (null) dup2(fileno(null), 1);
        }
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    if (pid < 0) return out;
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        kill(pid, SIGTERM);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    fs::remove_all(data);
    if (seconds > 0) {
        out.peakMb = double(usage.ru_maxrss) / 1024.0;
        std::ifstream in(frames);
        std::uint64_t a, b, c, d, e;
        while (in >> a >> b >> c >> d >> e) {
            out.ours.push_back(a);
            out.driver.push_back(b);
            out.other.push_back(c);
            out.bytes.push_back(d);
            out.physics.push_back(e);
        }
        out.ok = WIFEXITED(status) || WIFSIGNALED(status);
        return out;
    }
    std::ifstream in(stamp);
    std::int64_t shown = 0;
    if (!(in >> shown)) {
        std::cerr << "rollway_launch: " << p.name << " showed no frame (status " << status << ")\n";
        return out;
    }
    out.ms = double(shown - start) / 1e6;
    out.ok = true;
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class T>
double medianFrom(const std::vector<T>& v, std::size_t from) {
    std::vector<double> d;
    for (std::size_t i = from; i < v.size(); ++i) d.push_back(double(v[i]));
    return median(d);
}

std::string spread(std::vector<double> v) {
    if (v.empty()) return "-";
    std::sort(v.begin(), v.end());
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << v.front() << ".." << v.back();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    double rssSeconds = 0;
    std::vector<std::pair<std::string, std::string>> games;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "rollway_launch: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--rounds") rounds = std::max(1, std::atoi(value().c_str()));
        else if (a == "--rss") rssSeconds = std::atof(value().c_str());
        else if (a == "--game") {
            std::string v = value();
            auto eq = v.find('=');
            if (eq == std::string::npos) {
                std::cerr << "rollway_launch: --game needs NAME=PATH, not '" << v << "'\n";
                return 2;
            }
            games.push_back({v.substr(0, eq), v.substr(eq + 1)});
        } else {
            std::cerr << "usage: rollway_launch [--rounds N] [--rss SECONDS] [--game NAME=PATH]...\n";
            return 2;
        }
    }
    if (games.empty()) games.push_back({"rollway", ROLLWAY_GAME_BINARY});
    if (!std::getenv("DISPLAY")) {
        std::cerr << "rollway_launch: no display (run it under xvfb-run)\n";
        return 1;
    }
    const fs::path probe = ROLLWAY_PROBE_LIBRARY;
    fs::path scratch = fs::temp_directory_path() / ("rollway-launch-" + std::to_string(::getpid()));
    fs::create_directories(scratch);

    std::vector<Program> programs{{"trivial", {ROLLWAY_TRIVIAL_BINARY}, false}};
    for (auto& [name, path] : games) {
        programs.push_back({name + " splash", {path}, true});
        if (rssSeconds <= 0) programs.push_back({name + " menu", {path, "--scene", "1"}, true});
    }

    std::map<std::string, std::vector<double>> figures;
    std::map<std::string, std::vector<Outcome>> runs;
    for (int r = 0; r < rounds; ++r)
        for (const Program& p : programs) {
            Outcome o = runOnce(p, probe, scratch, rssSeconds);
            if (!o.ok) continue;
            figures[p.name].push_back(rssSeconds > 0 ? o.peakMb : o.ms);
            runs[p.name].push_back(std::move(o));
        }
    fs::remove_all(scratch);

    const double trivial = median(figures["trivial"]);
    std::printf("%-24s %10s %14s %8s  (%d rounds)\n", "program", rssSeconds > 0 ? "peak MB" : "median ms", "range",
                "ratio", rounds);
    for (const Program& p : programs) {
        const auto& f = figures[p.name];
        double m = median(f);
        std::printf("%-24s %10.1f %14s %8.2f\n", p.name.c_str(), m, spread(f).c_str(), trivial > 0 ? m / trivial : 0);
    }
    if (rssSeconds > 0) {
        std::printf("\nallocations per frame, main thread, frames 300 on (median of each run's median)\n");
        std::printf("%-24s %8s %8s %8s %8s %12s %8s\n", "program", "ours", "driver", "physics", "others", "bytes",
                    "frames");
        for (const Program& p : programs) {
            std::vector<double> ours, driver, physics, other, bytes, frames;
            for (const Outcome& o : runs[p.name]) {
                ours.push_back(medianFrom(o.ours, 300));
                driver.push_back(medianFrom(o.driver, 300));
                physics.push_back(medianFrom(o.physics, 300));
                other.push_back(medianFrom(o.other, 300));
                bytes.push_back(medianFrom(o.bytes, 300));
                frames.push_back(double(o.ours.size()));
            }
            std::printf("%-24s %8.0f %8.0f %8.0f %8.0f %12.0f %8.0f\n", p.name.c_str(), median(ours), median(driver),
                        median(physics), median(other), median(bytes), median(frames));
        }
    }
    return 0;
}
