#pragma once
// A PostgreSQL server of the test's own: a new cluster (initdb) in a temporary folder, run
// on a free port on 127.0.0.1 by the unprivileged postgres user when the test runs as root
// (PostgreSQL refuses root), stopped and removed at the end. When PostgreSQL is not
// installed, ready() is false and why() says so, for GTEST_SKIP.

#include <string>

#include "server/support/ServerProcess.h"

namespace rollway::test {

class TempPostgres {
public:
    TempPostgres();
    ~TempPostgres();
    TempPostgres(const TempPostgres&) = delete;
    TempPostgres& operator=(const TempPostgres&) = delete;

    bool ready() const { return ready_; }
    bool installed() const { return !bin_.empty(); }
    const std::string& why() const { return why_; }
    // A URL of the cluster's "postgres" database, for rollway-server --postgres.
    std::string url() const;
    int port() const { return port_; }
    // One of the installed server's programs (psql, pg_ctl, ...).
    std::string tool(const std::string& name) const { return bin_ + "/" + name; }

private:
    // argv run as the cluster's owner.
    Finished asOwner(std::vector<std::string> argv);

    std::string bin_;
    TempDir dir_;
    bool asPostgresUser_ = false;
    bool ready_ = false;
    int port_ = 0;
    std::string why_;
};

// A port on 127.0.0.1 that nothing listens on now.
int freePort();

}  // namespace rollway::test
