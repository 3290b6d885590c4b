/*
 * Creates a PostgreSQL cluster in a temporary folder, starts it on a loopback port and stops it in
 * the destructor. The constructor takes its steps in a fixed order and gives up at the first that
 * cannot be done, with ready_ false and the reason in why_. Both it and the destructor run the
 * tools through asOwner, which switches to the postgres user once asPostgresUser_ is set.
 */
#include "server/support/TempPostgres.h"

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rollway::test {
namespace {

// The newest installed server's programs (Debian keeps them out of PATH).
std::string findBin() {
    std::vector<std::filesystem::path> found;
    // With ec, a missing folder gives no entries instead of an exception, so the answer is the
    // empty string.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(e.path() / "bin" / "initdb")) found.push_back(e.path() / "bin");
    if (found.empty()) return "";
    // Versions are compared as numbers: as text, 9 would come after 16.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.back().string();
}

}  // namespace

// Binding to port 0 lets the system choose, and getsockname tells the choice. The socket is closed
// before the return, so another process can take the port in the meantime. A failed bind gives 0.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

Finished TempPostgres::asOwner(std::vector<std::string> argv) {
    if (asPostgresUser_) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    return runCommand(argv, 60s);
}

TempPostgres::TempPostgres() {
    bin_ = findBin();
    if (bin_.empty()) {
        why_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); scripts/setup installs it";
        return;
    }
    if (dir_.path().empty()) {
        why_ = "no temporary folder for the cluster";
        return;
    }
    if (::geteuid() == 0) {
        passwd* pg = ::getpwnam("postgres");
        if (!pg) {
            why_ = "running as root and there is no postgres user to run PostgreSQL";
            return;
        }
        asPostgresUser_ = true;
        // initdb will write here as the postgres user, so the folder must change hands first.
        if (::chown(dir_.path().c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            why_ = "cannot hand the cluster's folder to the postgres user";
            return;
        }
    }
    std::string data = dir_.file("data");
    auto init = asOwner({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "rollway", "-E", "UTF8",
                         "--locale=C.UTF-8", "--no-sync", "--no-instructions"});
    if (init.status != 0) {
        why_ = "initdb failed: " + init.output;
        return;
    }
    // A port can be lost between freePort and the start, so each of up to three attempts asks for
    // a new one.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
        port_ = freePort();
        auto start = asOwner({bin_ + "/pg_ctl", "-D", data, "-l", dir_.file("log"), "-w", "-t", "30", "-o",
                              "-p " + std::to_string(port_) + " -k " + dir_.path() +
                                  " -c listen_addresses=127.0.0.1 -c max_connections=200",
                              "start"});
        ready_ = start.status == 0;
        if (!ready_) why_ = "pg_ctl start failed: " + start.output;
    }
}

TempPostgres::~TempPostgres() {
    // An immediate stop skips the shutdown checkpoint. It runs before the member dir_ is destroyed
    // and its folder removed.
    if (ready_) asOwner({bin_ + "/pg_ctl", "-D", dir_.file("data"), "-m", "immediate", "-w", "stop"});
}

std::string TempPostgres::url() const {
    return "postgresql://rollway@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

}  // namespace rollway::test
