#!/bin/sh
# Redraws the README's menu pictures (docs/*.png): each is `rollway --screenshot` taken
# after one of the scripts here, on a fresh data folder, under a virtual display.
#   docs/shots/make.sh [ROLLWAY]     (default build/rollway)
set -e
cd "$(dirname "$0")/../.."
bin=${1:-build/rollway}
for name in menu terms name catalogue catalogue_locked rewards; do
    data=$(mktemp -d)
    xvfb-run -a "$bin" --scene 1 --data-dir "$data" --window 540x960 --script "docs/shots/$name.rws" \
        --screenshot "docs/$name.png"
    rm -rf "$data"
done
# The house ads in the game scene: a run with its bottom banner (the bot playing), then the
# interstitial and the rewarded video after the scripts here.
data=$(mktemp -d)
xvfb-run -a "$bin" --scene 2 --env snow --seed 2 --autoplay --frames 600 --data-dir "$data" --window 540x960 \
    --screenshot docs/ads_banner.png
rm -rf "$data"
for name in interstitial rewarded; do
    data=$(mktemp -d)
    xvfb-run -a "$bin" --scene 2 --env desert --seed 1 --data-dir "$data" --window 540x960 \
        --script "docs/shots/ad_$name.rws" --screenshot "docs/ads_$name.png"
    rm -rf "$data"
done
