/*
 * Keeps the number of the latest quit signal in one flag for the main loop to poll; a later signal
 * replaces an earlier one.
 */
#include "platform/core/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace rollway {
namespace {

// The type the language lets a signal handler write while the interrupted code reads it.
volatile std::sig_atomic_t received = 0;

void onQuitSignal(int signal) { received = signal; }

}  // namespace

void catchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

int quitSignal() { return received; }

const char* quitSignalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

}  // namespace rollway
