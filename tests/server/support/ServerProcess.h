#pragma once
// Processes a server test starts: rollway-server itself (on 127.0.0.1, a free port) and the
// tools around it (initdb, pg_ctl, chromium, openssl). No shell between: argument lists.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace rollway::test {

using namespace std::chrono_literals;

struct Finished {
    int status = -1;        // the exit status; -1 when a signal ended it
    std::string output;     // standard output and standard error together
};

// Runs `argv` to its end (killed after `timeout`). argv[0] is found on PATH.
Finished runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 60s);

// A program running beside the test, its output collected as it comes.
class Process {
public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();   // still running: killed (SIGKILL) and reaped
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool waitFor(const std::string& text, std::chrono::milliseconds timeout);
    std::string output();
    void signal(int sig);
    // Waits for the end (SIGKILL after `timeout`).
    Finished finish(std::chrono::milliseconds timeout);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::mutex mutex_;
    std::string output_;
    std::atomic<bool> stopReading_{false};
    std::atomic<bool> readerDone_{false};
    std::thread reader_;
};

// rollway-server with `args` after --port 0 --login-limit 0. port() is 0 when it never said
// it listens.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args);
    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    std::string output() { return process_.output(); }
    // SIGTERM and wait: the exit status (-1: ended by a signal).
    Finished stop(std::chrono::milliseconds timeout = 10s);
    void kill9();

private:
    Process process_;
    int port_ = 0;
};

std::string serverBinary();
// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace rollway::test
