#!/usr/bin/env python3
"""Soak run: the real game, headless, from the splash for 30 minutes of game time (by
default) with the bot playing and making a mistake now and then, so that runs are lost,
revived by coins and by video or declined, end in game over, are retried or left for the
menu and started again from the catalogue. The game's memory (RSS) is sampled every
minute of game time; the soak fails when it grows by more than 5 MB after the warm-up, on
any warning line, when the game fails, or when one of those paths was never taken.

    tools/soak.py [--binary build/rollway] [--minutes 30] [--warm-up 5] [--seed 1]
                  [--mistakes 0.2] [--limit-mb 5] [--log FILE]

Not part of CI: a long run for the closing figures (headless, it takes well under a minute
of the machine's time for 30 minutes of game time).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=os.path.join(root, "build", "rollway"))
    ap.add_argument("--minutes", type=int, default=30, help="game time to play")
    ap.add_argument("--warm-up", type=int, default=5, help="minutes before growth counts (at least 1)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--mistakes", type=float, default=0.2, help="the bot's lapses per second of play")
    ap.add_argument("--limit-mb", type=float, default=5.0, help="allowed RSS growth after the warm-up")
    ap.add_argument("--log", help="keep the game's output here")
    args = ap.parse_args()
    if not 1 <= args.warm_up < args.minutes:
        ap.error("--warm-up must be less than --minutes")

    with tempfile.TemporaryDirectory(prefix="rollway-soak-") as tmp:
        script = os.path.join(tmp, "soak.rws")
        with open(script, "w") as f:
            f.write("# a minute of game time, then a mark the soak samples memory at\n")
            for _ in range(args.minutes):
                f.write("seconds 60\nprint scene\n")
        command = [args.binary, "--headless", "--data-dir", os.path.join(tmp, "data"), "--seed", str(args.seed),
                   "--autoplay", "vary", "--autoplay-mistakes", str(args.mistakes), "--script", script]
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace")
        samples = []                          # at the end of each minute of game time
        counts = {k: 0 for k in ("stops", "coins", "video", "declined", "game overs", "retries", "menu", "starts")}
        warnings = []
        patterns = [
            ("stops", re.compile(r"^autoplay: run \d+ stopped")),
            ("coins", re.compile(r"^autoplay: revive by coins")),
            ("video", re.compile(r"^RewardedVideo Finished, amount = .*, by adsManager")),
            ("declined", re.compile(r"^autoplay: revive declined")),
            ("menu", re.compile(r"^autoplay: run \d+ over; back to the menu")),
            ("retries", re.compile(r"^autoplay: run \d+ over$")),
            ("starts", re.compile(r"^Analytics: level_started_")),
        ]
        log = open(args.log, "w") if args.log else None
        for line in game.stdout:
            if log:
                log.write(line)
            line = line.rstrip("\n")
            if line.startswith("scene = "):
                samples.append(rss_kb(game.pid))
            if line.startswith("warning:"):
                warnings.append(line)
            for key, pattern in patterns:
                if pattern.search(line):
                    counts[key] += 1
        status = game.wait()
        if log:
            log.close()
    counts["game overs"] = counts["retries"] + counts["menu"]

    if not samples:
        print(f"soak: FAILED: the game played no minute (status {status})")
        return 1
    warm = samples[min(max(args.warm_up, 1), len(samples)) - 1]
    after = samples[args.warm_up:]
    growth_kb = max(after) - warm if after else 0
    mb = lambda kb: f"{kb / 1024:.1f} MB"
    print(f"soak: {len(samples)} minutes of game time, seed {args.seed}, {args.mistakes} lapses a second")
    print(f"  RSS: after the first minute {mb(samples[0])}, after the {args.warm_up}-minute warm-up {mb(warm)}, "
          f"end {mb(samples[-1])}, peak {mb(max(samples))}; growth after the warm-up {mb(growth_kb)}")
    print(f"  runs started from the catalogue {counts['starts']}, runs lost (crash or flat battery) {counts['stops']}")
    print(f"  revives: by coins {counts['coins']}, by video {counts['video']}; declined {counts['declined']}")
    print(f"  game overs {counts['game overs']}: retried {counts['retries']}, back to the menu {counts['menu']}")
    print(f"  warning lines {len(warnings)}")
    print("  RSS a minute (MB): " + " ".join(f"{kb / 1024:.1f}" for kb in samples))

    faults = []
    if status != 0:
        faults.append(f"the game exited with status {status}")
    if len(samples) < args.minutes:
        faults.append(f"only {len(samples)} of {args.minutes} minutes were played")
    if growth_kb > args.limit_mb * 1024:
        faults.append(f"memory grew by {mb(growth_kb)} after the warm-up (limit {args.limit_mb} MB)")
    faults += [f"a warning: {w}" for w in warnings[:5]]
    for key, what in (("stops", "no run was lost"), ("coins", "no revive by coins"), ("video", "no revive by video"),
                      ("game overs", "no game over"), ("retries", "no retry"), ("menu", "no way back to the menu")):
        if counts[key] == 0:
            faults.append(what)
    if counts["menu"] and counts["starts"] < 2:
        faults.append("the menu was reached but no run was started from it again")
    for fault in faults:
        print("soak: FAILED: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
