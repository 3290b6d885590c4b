#!/usr/bin/env bash
# Load benchmark of rollway-server with wrk (not part of ctest), beside Redis in the same
# sitting. For a board of 1k and of 1M accounts (filled straight into the store): top-ten
# reads, best-score posts (each a run started, then its best posted with the run id), and at
# 1M the player's rank (around-me?max=1, players spread over the board); each for 10 s on
# kept-alive connections, 4 threads and 64 connections in all,
#   1. on SQLite, one server (ranks from its index in memory);
#   2. top-ten reads on a SQLite server of 1k accounts at 64, 1,024 and 10,000 connections
#      (the p99 of each), then hostile clients against it (bench/hostile.py): 1,000
#      connections trickling a request a byte at a time while health probes are timed,
#      floods of header lines, and the server's memory before and after;
#   3. on PostgreSQL with Redis (each of their own, in a temporary folder), two server
#      processes sharing the Redis rank index, each loaded by its own wrk with 2 threads and
#      32 connections (the figures add up);
#   4. Redis itself under redis-benchmark, 64 clients, on a sorted set of 1M members:
#      ZREVRANK, ZREVRANGE of ten, ZADD.
# Rate limits, login limits and the cap on connections per address are off (every wrk
# connection comes from 127.0.0.1), and the score ceiling raised (a post follows its run at
# once). Prints requests per second, the answers that were not 200 and the latencies.
# Everything runs on 127.0.0.1 and is stopped at the end.
# Usage: bench/server_load.sh [BUILD_DIR]   (DURATION=10s to change the length, SIZES="1000 1000000";
# SKIP_PG=1 leaves PostgreSQL and Redis out)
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
  [ -n "${redis_pid:-}" ] && kill "$redis_pid" 2>/dev/null || true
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
  "$server" --port 0 --rate-limit 0 --login-limit 0 --connections-per-address 0 --points-per-second 2000000000 "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/$name.log")
    [ -n "$port" ] && return 0
    sleep 0.2
  done
  echo "server_load: $name did not start:"; cat "$work/$name.log"; exit 1
}

# stop_servers: the servers started so far, stopped (their stores stay).
stop_servers() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}

# fill_sqlite FILE N, fill_pg N: accounts d1..dN named p1..pN, each with a best, straight
# into the store (its schema made by a server started once).
fill_sqlite() {
  python3 - "$1" "$2" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1]); n = int(sys.argv[2])
db.executescript("BEGIN;"
  "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %d)"
  " INSERT INTO accounts(id, custom_id, display_name, name_key, created_at) SELECT i, 'd' || i, 'p' || i, 'p' || i, 0 FROM k;"
  "INSERT INTO scores(account_id, value, seq) SELECT id, (id * 7919) %% 1000003, id FROM accounts;"
  "COMMIT;" % n)
PY
}

fill_pg() {   # N
  "$pg_bin/psql" -q -d "$url" -v ON_ERROR_STOP=1 -c "TRUNCATE scores, sessions, runs, week_scores, accounts CASCADE;" \
    -c "INSERT INTO accounts(custom_id, display_name, name_key, created_at) SELECT 'd' || i, 'p' || i, 'p' || i, 0 FROM generate_series(1, $1) i;" \
    -c "INSERT INTO scores(account_id, value, seq) SELECT id, (id * 7919) % 1000003, nextval('score_seq') FROM accounts;" >/dev/null
}

# players PORT N FILE: 64 players spread over a board of N log in; their tickets to FILE.
players() {
  : >"$3"
  for i in $(seq 0 63); do
    ticket=$(curl -sf -X POST "http://127.0.0.1:$1/v1/login" -d "{\"custom_id\": \"d$((i * $2 / 64 + 1))\", \"create\": true}" |
      sed -n 's/.*"ticket":"\([^"]*\)".*/\1/p')
    echo "$ticket" >>"$3"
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
    /99%/ && !p99 { p99 = $2 }
    END {
      ok = v["requests"] - v["refused"]
      posts = v["posts"] ? sprintf(" = %.0f posts/s", v["posts"] / s) : ""
      printf "%-44s %8.0f requests/s%s  (%d not 200, %d socket errors; latency %s, p99 %s)\n",
             title, v["requests"] / s, posts, v["refused"], v["errors"], lat, p99
    }'
}

top='/v1/leaderboards/Leaderboard?start=0&max=10'
around='/v1/leaderboards/Leaderboard/around-me?max=1'
sizes=${SIZES:-1000 1000000}
echo "rollway-server under wrk: $duration per run, keep-alive, 4 threads, 64 connections in all; load $(cut -d' ' -f1-3 /proc/loadavg)"

for n in $sizes; do
  rm -f "$work/board.db"*
  start_server sqlite-schema --db "$work/board.db"; stop_servers
  fill_sqlite "$work/board.db" "$n"
  start_server sqlite --db "$work/board.db"
  players "$port" "$n" "$work/sqlite.tickets"
  load sqlite-reads top.lua 4 64 "$port" "$work/sqlite.tickets" "$top"
  report "SQLite, $n accounts: top-ten reads" "$work/sqlite-reads.wrk"
  load sqlite-posts posts.lua 4 64 "$port" "$work/sqlite.tickets" /v1/me/statistics
  report "SQLite, $n accounts: runs and best-score posts" "$work/sqlite-posts.wrk"
  load sqlite-around around.lua 4 64 "$port" "$work/sqlite.tickets" "$around"
  report "SQLite, $n accounts: around-me?max=1" "$work/sqlite-around.wrk"
  grep -o 'VmRSS:.*' "/proc/${pids[0]}/status" | sed "s/^/  server memory at $n accounts: /"
  stop_servers
done

# The front under many connections and hostile clients, on a board of 1k.
rm -f "$work/board.db"*
start_server sqlite-schema --db "$work/board.db"; stop_servers
fill_sqlite "$work/board.db" 1000
start_server sqlite --db "$work/board.db"
players "$port" 1000 "$work/sqlite.tickets"
sqlite_pid=${pids[-1]}
# A descriptor per connection on both sides: the soft limit up to the hard one (the server
# raises its own).
ulimit -n "$(ulimit -Hn)"
for c in 64 1024 10000; do
  [ "$c" -gt "$(( $(ulimit -n) - 100 ))" ] && { echo "only $(ulimit -n) descriptors: $c connections left out"; continue; }
  load "sqlite-reads-$c" top.lua 4 "$c" "$port" "$work/sqlite.tickets" "$top"
  report "SQLite, 1k accounts: top-ten reads, $c conns" "$work/sqlite-reads-$c.wrk"
done
echo "hostile clients against the SQLite server:"
python3 bench/hostile.py "$port" "$sqlite_pid" | sed 's/^/  /'
stop_servers
[ -n "${SKIP_PG:-}" ] && exit 0

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$pg_bin" ] || ! command -v redis-server >/dev/null; then
  echo "PostgreSQL or Redis is not installed (scripts/setup installs them): their runs are left out"
  exit 0
fi
mkdir -p "$work/pgsock" "$work/redis"
[ "$(id -u)" -eq 0 ] && chown postgres "$work" "$work/pgsock"
as_pg "$pg_bin/initdb" -D "$work/pg" -A trust -U rollway -E UTF8 --locale=C.UTF-8 --no-instructions >/dev/null
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
pg_port=$(free_port)
as_pg "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-p $pg_port -k $work/pgsock -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null
url="postgresql://rollway@127.0.0.1:$pg_port/postgres"
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work/redis" --save "" --appendonly no \
  >"$work/redis.log" 2>&1 & redis_pid=$!
for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
redis="redis://127.0.0.1:$redis_port"

start_server pg-schema --postgres "$url"; stop_servers
for n in $sizes; do
  fill_pg "$n"
  redis-cli -p "$redis_port" flushall >/dev/null
  start_server pg-a --postgres "$url" --redis "$redis"; port_a=$port
  start_server pg-b --postgres "$url" --redis "$redis"; port_b=$port
  players "$port_a" "$n" "$work/pg.tickets"
  load pg-reads-a top.lua 2 32 "$port_a" "$work/pg.tickets" "$top" & a=$!
  load pg-reads-b top.lua 2 32 "$port_b" "$work/pg.tickets" "$top" & b=$!
  wait "$a" "$b"
  report "PostgreSQL+Redis, 2 servers, $n: top-ten reads" "$work/pg-reads-a.wrk" "$work/pg-reads-b.wrk"
  # Each server's wrk posts for its own half of the players.
  sed -n '1~2p' "$work/pg.tickets" >"$work/pg-a.tickets"
  sed -n '2~2p' "$work/pg.tickets" >"$work/pg-b.tickets"
  load pg-posts-a posts.lua 2 32 "$port_a" "$work/pg-a.tickets" /v1/me/statistics & a=$!
  load pg-posts-b posts.lua 2 32 "$port_b" "$work/pg-b.tickets" /v1/me/statistics & b=$!
  wait "$a" "$b"
  report "PostgreSQL+Redis, 2 servers, $n: runs and posts" "$work/pg-posts-a.wrk" "$work/pg-posts-b.wrk"
  load pg-around-a around.lua 2 32 "$port_a" "$work/pg.tickets" "$around" & a=$!
  load pg-around-b around.lua 2 32 "$port_b" "$work/pg.tickets" "$around" & b=$!
  wait "$a" "$b"
  report "PostgreSQL+Redis, 2 servers, $n: around-me" "$work/pg-around-a.wrk" "$work/pg-around-b.wrk"
  stop_servers
done

# Redis alone, the same machine and sitting: a sorted set of 1M members.
redis-cli -p "$redis_port" flushall >/dev/null
redis-cli -p "$redis_port" eval "for i = 1, 1000000 do redis.call('ZADD', KEYS[1], (i * 7919) % 1000003, string.format('m:%012d', i)) end" 1 bench >/dev/null
for command in "ZREVRANK bench m:__rand_int__" "ZREVRANGE bench 0 9 WITHSCORES" "ZADD bench __rand_int__ m:__rand_int__"; do
  # shellcheck disable=SC2086
  redis-benchmark -p "$redis_port" -c 64 -n 1000000 -r 1000000 -q $command | tr '\r' '\n' | tail -1 |
    sed "s/^/redis-benchmark, 64 clients, 1M members: /"
done
