#!/usr/bin/env python3
"""Picks the frame for a run picture: plays the bot headless (seed 1) in one environment,
follows the tyre, and prints the first frame after the first ten seconds at which a ramp
lies 22 to 45 units ahead of the tyre, or a pit 14 to 24 units ahead near its lane, with
a coin line about the tyre (or, where that never comes, without) and the tyre on the road.
The same run drawn in a window (`--autoplay --seed 1 --frames N --screenshot`) is then
caught with that ramp or pit in view, whatever the pace or the layouts of the day.

    docs/shots/run_frames.py ENV [ROLLWAY]      (default build/rollway)

It knows two things of the level: platforms are laid after the starting stretch in the
order of their list from the second on (1, 2, 3, 0, 1, ...), at the positions the
generator logs; and a platform's ramps, pits and coin lines before its rows are its objects
named Ramp*, Pit* and Reward*."""

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
STEP = 3          # frames between two looks at the tyre
SECONDS = 70


def features(env, index, at):
    """(kind, x, z) of the ramps, pits and coin lines of platform `index` laid at `at`."""
    data = json.loads((ROOT / "assets" / "templates" / f"platform_{env}_{index}.json").read_text())
    out = []

    def walk(o, base):
        p = o.get("position", [0, 0, 0])
        here = [base[i] + p[i] for i in range(3)]
        name = o.get("name", "")
        kinds = {"Pit": "pit", "RampCoins": "coins", "Ramp": "ramp", "Reward": "coins"}
        for prefix, kind in kinds.items():
            if name.startswith(prefix):
                out.append((kind, here[0], here[2]))
                return
        for c in o.get("children", []):
            walk(c, here)

    walk(data, list(at))
    return out


def main():
    env = sys.argv[1]
    game = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build" / "rollway")
    looks = SECONDS * 60 // STEP
    with tempfile.TemporaryDirectory() as tmp:
        script = Path(tmp) / "probe.rws"
        script.write_text("frames 1\n" + f"frames {STEP}\nprint pos:raycastDetection\n" * looks)
        run = subprocess.run([game, "--headless", "--scene", "2", "--env", env, "--seed", "1", "--autoplay",
                              "--data-dir", str(Path(tmp) / "data"), "--script", str(script)],
                             capture_output=True, text=True)
    laid = [tuple(float(v) for v in m.groups())
            for m in re.finditer(r"platform position : \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)", run.stdout)]
    ahead = []
    for k, at in enumerate(laid):
        ahead += features(env, (1 + k) % 4, at)
    looked = []
    frame = 1
    for line in run.stdout.splitlines():
        if line.startswith("pos:raycastDetection = "):
            frame += STEP
            looked.append((frame, *(float(v) for v in line.split("=")[1].split())))
    # A coin line in front if there is one; else the ramp or pit alone (its coin arc beyond).
    for want_coins in (True, False):
        for frame, x, y, z in looked:
            if frame < 600 or y > 1.0:
                continue
            near = lambda fx: abs(fx - x) <= 2.5
            coins = any(k == "coins" and -6 <= fz - z <= 16 and near(fx) for k, fx, fz in ahead)
            for kind, fx, fz in ahead:
                ahead_by = fz - z
                if (coins or not want_coins) and (kind == "ramp" and 22 <= ahead_by <= 45 or
                                                  kind == "pit" and 14 <= ahead_by <= 24 and near(fx)):
                    print(frame)
                    return 0
    print(f"run_frames: no ramp or pit came into view in {SECONDS} s of the {env} run", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
