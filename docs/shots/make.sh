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
