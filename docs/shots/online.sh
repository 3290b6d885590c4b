#!/bin/sh
# Redraws the README's online pictures: a rollway-server on 127.0.0.1 with eleven players on
# its board (made through its API with curl), then the game against it under a virtual
# display: the name entry, the taken-name notice, and the leaderboard with ten rows and the
# player's own rank.
#   docs/shots/online.sh [BUILD]     (default build)
set -e
cd "$(dirname "$0")/../.."
build=${1:-build}
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
"$build/server/rollway-server" --port 0 --db "$work/board.db" --rate-limit 0 --points-per-second 100000 \
    >"$work/server.log" 2>&1 &
server=$!
for i in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
url=http://$(sed -n 's/^listening on //p' "$work/server.log")
i=0
for name in Tyra Skid Axle Nitro Drift Rolly Spoke Hubcap Camber Tread Burnout; do
    i=$((i + 1))
    ticket=$(curl -sf -X POST -H 'Content-Type: application/json' -d "{\"custom_id\":\"shot-$i\",\"create\":true}" \
        "$url/v1/login" | sed 's/.*"ticket":"\([^"]*\)".*/\1/')
    curl -sf -X PUT -H "Authorization: Bearer $ticket" -H 'Content-Type: application/json' \
        -d "{\"display_name\":\"$name\"}" "$url/v1/me/display-name" >/dev/null
    run=$(curl -sf -X POST -H "Authorization: Bearer $ticket" -H 'Content-Type: application/json' \
        -d '{"environment":"city"}' "$url/v1/me/runs" | sed 's/.*"run_id":\([0-9]*\).*/\1/')
    curl -sf -X POST -H "Authorization: Bearer $ticket" -H 'Content-Type: application/json' \
        -d "{\"run_id\":$run,\"statistics\":[{\"name\":\"Leaderboard\",\"value\":$((5200 - i * 397))}]}" \
        "$url/v1/me/statistics" >/dev/null
done
for name in online_name online_taken online_board; do
    data=$(mktemp -d)
    xvfb-run -a "$build/rollway" --scene 1 --data-dir "$data" --server "$url" --window 540x960 \
        --script "docs/shots/$name.rws" --screenshot "docs/$name.png"
    rm -rf "$data"
done
