#!/bin/sh
# Redraws the README's pictures (docs/*.png), each `rollway --screenshot` on a fresh data
# folder under a virtual display:
#   - the menu pictures: after one of the scripts here;
#   - a run in each environment: the bot playing (seed 1), caught at the frame
#     run_frames.py picks, with a ramp or a pit ahead;
#   - the HUD at a seven-digit score and the game-over panel: after hud.rws, game_over.rws.
#   docs/shots/make.sh [ROLLWAY]     (default build/rollway)
set -e
cd "$(dirname "$0")/../.."
bin=${1:-build/rollway}
shot() {
    data=$(mktemp -d)
    xvfb-run -a "$bin" --data-dir "$data" --window 540x960 "$@"
    rm -rf "$data"
}
for name in menu terms name catalogue catalogue_locked rewards; do
    shot --scene 1 --script "docs/shots/$name.rws" --screenshot "docs/$name.png"
done
# The garage: on a store seeded with a bank and, for the run, a bought look.
seeded() {
    data=$(mktemp -d)
    python3 docs/shots/seed.py "$data" TOS_Agreed=1 selected_env=city $1
    shift
    xvfb-run -a "$bin" --data-dir "$data" --window 540x960 "$@"
    rm -rf "$data"
}
seeded "Coins=7200" --scene 1 --script docs/shots/garage.rws --screenshot docs/garage.png
seeded "garage_tyre=street garage_tyre_owned_street=1" --scene 2 --env city --seed 1 --autoplay --frames 300 \
    --screenshot docs/run-garage-tyre.png
# The missions, on a store seeded with three under way and four completed (x2; nine for x4).
M="Coins=1240 mission_slot0=0 mission_progress0=34 mission_slot1=1 mission_progress1=1430 mission_slot2=2 mission_progress2=1 mission_next=3"
seeded "$M mission_done=4" --scene 1 --script docs/shots/menu_missions.rws --screenshot docs/menu_missions.png
seeded "$M mission_done=4" --scene 2 --env city --seed 1 --script docs/shots/pause_missions.rws --screenshot docs/pause_missions.png
seeded "$M mission_done=4" --scene 2 --env desert --seed 1 --script docs/shots/game_over.rws --screenshot docs/game_over_missions.png
seeded "$M mission_done=9" --scene 2 --env snow --seed 1 --autoplay --script docs/shots/hud_multiplier.rws \
    --screenshot docs/hud_multiplier.png
for env in city desert snow jungle train; do
    frames=$(python3 docs/shots/run_frames.py "$env" "$bin")
    shot --scene 2 --env "$env" --seed 1 --autoplay --frames "$frames" --screenshot "docs/run-$env.png"
done
shot --scene 2 --env snow --seed 1 --autoplay --script docs/shots/hud.rws --screenshot docs/hud.png
shot --scene 2 --env desert --seed 1 --script docs/shots/game_over.rws --screenshot docs/game_over.png
# The house ads in the game scene: a run with its bottom banner (the bot playing), then the
# interstitial and the rewarded video after the scripts here.
shot --scene 2 --env snow --seed 2 --autoplay --frames 600 --screenshot docs/ads_banner.png
for name in interstitial rewarded; do
    shot --scene 2 --env desert --seed 1 --script "docs/shots/ad_$name.rws" --screenshot "docs/ads_$name.png"
done
# How a run ends, frame by frame: a crash, a flat battery, a revive. Each strip is five
# frames of a 360x640 window's dump (frames 1, 4, 7 … as listed), side by side.
strip() {
    name=$1 env=$2 picks=$3
    data=$(mktemp -d) frames=$(mktemp -d)
    xvfb-run -a "$bin" --data-dir "$data" --window 360x640 --scene 2 --env "$env" --seed 5 --frames 90 \
        --script "docs/shots/end_$name.rws" --dump-frames "$frames"
    ffmpeg -y -loglevel error -framerate 60 -i "$frames/frame-%04d.png" \
        -vf "select='$picks',scale=216:384,tile=5x1:padding=4" -frames:v 1 "docs/end_$name.png"
    rm -rf "$data" "$frames"
}
strip crash city 'eq(n\,2)+eq(n\,18)+eq(n\,40)+eq(n\,81)+eq(n\,89)'
strip battery snow 'eq(n\,0)+eq(n\,12)+eq(n\,24)+eq(n\,33)+eq(n\,45)'
strip revive city 'eq(n\,0)+eq(n\,12)+eq(n\,24)+eq(n\,36)+eq(n\,60)'
