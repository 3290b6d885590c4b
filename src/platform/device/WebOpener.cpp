#include "platform/device/WebOpener.h"

#include <cstdlib>

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/Browser.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;
#endif

namespace rollway {

bool WebOpener::acceptable(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
    }
    if (rest.empty() || rest.front() == '/' || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string WebOpener::opener() {
    const char* env = std::getenv("ROLLWAY_OPENER");
    return env && *env ? env : "xdg-open";
}

WebOpener::Result WebOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        Log::info("Device: refused to open '" + url + "' (only http and https addresses open)");
        return Result::refused;
    }
#ifdef __EMSCRIPTEN__
    // In a browser: a new tab, and the game stays on its page.
    if (!browser::openInNewTab(url)) {
        Log::info("Device: cannot open " + url + ": the browser refused a new tab");
        return Result::failed;
    }
    Log::info("Device: opening " + url);
    return Result::opened;
#else
    const std::string program = opener();

    // The opener gets no terminal input and no standard output of ours (a text-mode browser
    // must not take over the game's terminal); its errors still reach standard error.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attrs, &none);
    posix_spawnattr_setsigdefault(&attrs, &defaults);
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string arg0 = program, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, program.c_str(), &files, &attrs, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attrs);
    if (err != 0) {
        Log::info("Device: cannot open " + url + ": " + program + ": " + std::strerror(err));
        return Result::failed;
    }
    // Collects the opener's exit so it leaves no zombie; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Log::info("Device: opening " + url);
    return Result::opened;
#endif
}

}  // namespace rollway
