#!/usr/bin/env bash
# Load benchmark of rollway-server with wrk (not part of ctest): top-ten reads and best-score
# posts, each for 10 s on kept-alive connections, 4 threads and 64 connections in all,
#   1. on SQLite, one server;
#   2. top-ten reads on that server at 64, 1,024 and 10,000 connections (the p99 of each);
#   3. hostile clients against it (bench/hostile.py): 1,000 connections trickling a request a
#      byte at a time while health probes are timed, floods of header lines, and the server's
#      memory before and after;
#   4. on PostgreSQL (a cluster of its own in a temporary folder), two server processes,
#      each loaded by its own wrk with 2 threads and 32 connections (the figures add up).
# Rate limits and the cap on connections per address are off (every wrk connection comes
# from 127.0.0.1). Prints requests per second and the answers that were not 200. Everything
# runs on 127.0.0.1 and is stopped at the end.
# Usage: bench/server_load.sh [BUILD_DIR]   (DURATION=10s to change the length; SKIP_PG=1
# leaves PostgreSQL out)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
server=$build/server/rollway-server
duration=${DURATION:-10s}
[ -x "$server" ] || { echo "server_load: build first ($server is missing)"; exit 1; }
command -v wrk >/dev/null || { echo "server_load: wrk is missing (scripts/setup installs it)"; exit 1; }

work=$(mktemp -d /tmp/rollway-bench-XXXXXX)
pids=()
pg_bin=""
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$pg_bin" ] && [ -f "$work/pg/postmaster.pid" ]; then
    as_pg "$pg_bin/pg_ctl" -D "$work/pg" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

# start_server NAME ARGS...: starts a server on a free port; sets $port.
start_server() {
  local name=$1; shift
  "$server" --port 0 --rate-limit 0 --login-limit 0 --connections-per-address 0 "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/$name.log")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "server_load: $name did not start:"; cat "$work/$name.log"; exit 1
}

# players PORT FILE: 64 players log in, take a name and post a first score; tickets to FILE.
players() {
  : >"$2"
  for i in $(seq 0 63); do
    ticket=$(curl -sf -X POST "http://127.0.0.1:$1/v1/login" -d "{\"custom_id\": \"bench-$i\", \"create\": true}" |
      sed -n 's/.*"ticket":"\([^"]*\)".*/\1/p')
    curl -sf -X PUT "http://127.0.0.1:$1/v1/me/display-name" -H "Authorization: Bearer $ticket" \
      -d "{\"display_name\": \"bench player $i\"}" >/dev/null
    curl -sf -X POST "http://127.0.0.1:$1/v1/me/statistics" -H "Authorization: Bearer $ticket" \
      -d "{\"statistics\": [{\"name\": \"Leaderboard\", \"value\": $((i * 10))}]}" >/dev/null
    echo "$ticket" >>"$2"
  done
}

# load NAME SCRIPT THREADS CONNECTIONS PORT TICKETS PATH: one wrk run, its summary line kept.
load() {
  wrk -t"$3" -c"$4" -d"$duration" --timeout 10s --latency -s "bench/wrk/$2" "http://127.0.0.1:$5$7" -- "$6" "$3" \
    >"$work/$1.wrk" 2>&1
}

# report TITLE FILES...: the requests per second of the runs together (the latency: the first run's).
report() {
  local title=$1; shift
  cat "$@" | awk -v title="$title" '
    /^rollway-bench/ { for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] += kv[2]; if (kv[1] == "seconds") s = kv[2] } }
    /Latency/ && !lat { lat = $2 " avg, " $4 " max" }
    /99%/ { p99 = $2 }
    END {
      ok = v["requests"] - v["refused"]
      printf "%-40s %9.0f requests/s  %9.0f answered 200/s  (%d not 200, %d socket errors; latency %s, p99 %s)\n",
             title, v["requests"] / s, ok / s, v["refused"], v["errors"], lat, p99
    }'
}

top='/v1/leaderboards/Leaderboard?start=0&max=10'
echo "rollway-server under wrk: $duration per run, keep-alive, 4 threads, 64 connections in all"

start_server sqlite --db "$work/board.db"
players "$port" "$work/sqlite.tickets"
load sqlite-reads top.lua 4 64 "$port" "$work/sqlite.tickets" "$top"
report "SQLite, 1 server: top-ten reads" "$work/sqlite-reads.wrk"
load sqlite-posts posts.lua 4 64 "$port" "$work/sqlite.tickets" /v1/me/statistics
report "SQLite, 1 server: best-score posts" "$work/sqlite-posts.wrk"
sqlite_pid=${pids[-1]}

# A descriptor per connection on both sides: the soft limit up to the hard one (the server
# raises its own).
ulimit -n "$(ulimit -Hn)"
for c in 64 1024 10000; do
  [ "$c" -gt "$(( $(ulimit -n) - 100 ))" ] && { echo "only $(ulimit -n) descriptors: $c connections left out"; continue; }
  load "sqlite-reads-$c" top.lua 4 "$c" "$port" "$work/sqlite.tickets" "$top"
  report "SQLite, 1 server: top-ten reads, $c conns" "$work/sqlite-reads-$c.wrk"
done

echo "hostile clients against the SQLite server:"
python3 bench/hostile.py "$port" "$sqlite_pid" | sed 's/^/  /'
[ -n "${SKIP_PG:-}" ] && exit 0

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$pg_bin" ]; then
  echo "PostgreSQL is not installed (scripts/setup installs it): its runs are left out"
  exit 0
fi
mkdir -p "$work/pgsock"
[ "$(id -u)" -eq 0 ] && chown postgres "$work" "$work/pgsock"
as_pg "$pg_bin/initdb" -D "$work/pg" -A trust -U rollway -E UTF8 --locale=C.UTF-8 --no-instructions >/dev/null
pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
as_pg "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-p $pg_port -k $work/pgsock -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null
url="postgresql://rollway@127.0.0.1:$pg_port/postgres"
start_server pg-a --postgres "$url"; port_a=$port
start_server pg-b --postgres "$url"; port_b=$port
players "$port_a" "$work/pg.tickets"

load pg-reads-a top.lua 2 32 "$port_a" "$work/pg.tickets" "$top" & a=$!
load pg-reads-b top.lua 2 32 "$port_b" "$work/pg.tickets" "$top" & b=$!
wait "$a" "$b"
report "PostgreSQL, 2 servers: top-ten reads" "$work/pg-reads-a.wrk" "$work/pg-reads-b.wrk"

# Each server's wrk posts for its own half of the players.
sed -n '1~2p' "$work/pg.tickets" >"$work/pg-a.tickets"
sed -n '2~2p' "$work/pg.tickets" >"$work/pg-b.tickets"
load pg-posts-a posts.lua 2 32 "$port_a" "$work/pg-a.tickets" /v1/me/statistics & a=$!
load pg-posts-b posts.lua 2 32 "$port_b" "$work/pg-b.tickets" /v1/me/statistics & b=$!
wait "$a" "$b"
report "PostgreSQL, 2 servers: best-score posts" "$work/pg-posts-a.wrk" "$work/pg-posts-b.wrk"
