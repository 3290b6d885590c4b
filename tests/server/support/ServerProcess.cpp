/*
 * Starts programs with fork and exec and gathers their output through a pipe, which a reader
 * thread empties into a string guarded by a mutex. Emptying it all the time keeps a talkative
 * child from blocking on a full pipe. waitFor polls that string, while finish reaps the child and
 * then joins the reader. ServerProcess builds on this to start the server and learn its port from
 * what it prints, and TempDir gives tests a folder that goes away with the object.
 */
#include "server/support/ServerProcess.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rollway::test {

Process::Process(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // execvp wants writable, null-terminated char pointers, so they point into a copy. It is built
    // before the fork because a child of a threaded process should not allocate before exec.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setpgid(0, 0);   // its own group: a test's Ctrl-C does not reach it twice
        ::execvp(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's write end closed, the reader sees the end of the output once the last
    // process holding the pipe is gone.
    out_ = fds[0];
    reader_ = std::thread([this] {
        std::array<char, 4096> buf;
        while (!stopReading_) {
            pollfd p{out_, POLLIN, 0};
            // Waking every 50 ms lets the thread notice stopReading_ even when nothing is written
            // and the pipe stays open.
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::read(out_, buf.data(), buf.size());
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            output_.append(buf.data(), std::size_t(n));
        }
        readerDone_ = true;
    });
}

Process::~Process() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    stopReading_ = true;
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) ::close(out_);
}

bool Process::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    // The whole output is searched each time, so a text that arrived split over two reads is still
    // found.
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string Process::output() {
    std::lock_guard lock(mutex_);
    return output_;
}

void Process::signal(int sig) {
    // After finish pid_ is -1, and kill with -1 would signal every process the user may reach.
    if (pid_ > 0) ::kill(pid_, sig);
}

Finished Process::finish(std::chrono::milliseconds timeout) {
    Finished done;
    if (pid_ > 0) {
        auto until = std::chrono::steady_clock::now() + timeout;
        int raw = 0;
        while (::waitpid(pid_, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &raw, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        // A child killed at the timeout did not exit by itself, so its status is -1.
        done.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid_ = -1;
    }
    // The rest of the output, unless a child it left behind holds the pipe open.
    for (int i = 0; i < 100 && !readerDone_; ++i) std::this_thread::sleep_for(5ms);
    // The wait above lasts at most 100 * 5 ms = 500 ms; the flag then ends a reader that is still
    // polling, so join returns.
    stopReading_ = true;
    if (reader_.joinable()) reader_.join();
    done.output = output();
    return done;
}

Finished runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    Process p(argv);
    return p.finish(timeout);
}

std::string serverBinary() { return ROLLWAY_SERVER_BINARY; }

// The argument list is built inside the initializer because a Process starts its program on
// construction and can be neither copied nor assigned.
ServerProcess::ServerProcess(std::vector<std::string> args) : process_([&] {
    // Logins unlimited unless the test sets a limit of its own (a later flag wins): most
    // tests log many devices in from the one loopback address.
    std::vector<std::string> argv{serverBinary(), "--port", "0", "--login-limit", "0"};
    // Tests post any value at once, unless they try the ceiling itself.
    if (std::find(args.begin(), args.end(), "--points-per-second") == args.end())
        argv.insert(argv.end(), {"--points-per-second", "2000000000"});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}()) {
    static const std::string said = "listening on 127.0.0.1:";
    if (!process_.waitFor(said, 15s)) return;
    std::string out = process_.output();
    port_ = std::atoi(out.c_str() + out.find(said) + said.size());
}

Finished ServerProcess::stop(std::chrono::milliseconds timeout) {
    process_.signal(SIGTERM);
    return process_.finish(timeout);
}

void ServerProcess::kill9() {
    process_.signal(SIGKILL);
    process_.finish(5s);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rollway-server-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real path. On
    // failure path_ stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace rollway::test
