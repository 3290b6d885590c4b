#!/usr/bin/env python3
"""Pace figures: the real game, headless, with the bot playing in every environment.

- Run length: the bot swiping the wrong way RATE times a second (0.2 and 0.05), 8 seeds x
  5 minutes of game time each; the median of the runs' lengths ("stopped after" lines).
- A new player's first run: the bot at 0.5 mistakes a second, 8 seeds; the length of the
  first run of each (the median and the shortest).
- Speed: the bot without mistakes (seeds 1 to 3), the tyre's speed at 30, 120 and 300 s of a
  run, taken as the distance rolled over the half second after each moment.

    tools/pace.py [--binary build/rollway] [--seeds 8]

Not part of CI: the figures for the README's Pace and fairness section.
"""

import argparse
import concurrent.futures
import re
import statistics
import subprocess
import tempfile

ENVIRONMENTS = ["city", "desert", "snow", "jungle", "train"]
STOPPED = re.compile(r"autoplay: run \d+ stopped after ([\d.]+) s")


def play(binary, env, seed, flags, script=None):
    with tempfile.TemporaryDirectory() as data:
        command = [binary, "--headless", "--scene", "2", "--env", env, "--seed", str(seed), "--data-dir", data] + flags
        if script:
            path = f"{data}/pace.rws"
            with open(path, "w") as f:
                f.write(script)
            command += ["--script", path]
        return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def run_lengths(output):
    return [float(s) for s in STOPPED.findall(output)]


def speeds(output):
    z = [float(line.split()[-1]) for line in output.splitlines() if line.startswith("pos:Tyre3.rb = ")]
    return [round((z[i + 1] - z[i]) / 0.5, 1) for i in range(0, len(z) - 1, 2)]


SPEED_SCRIPT = "".join(f"seconds {gap}\nprint pos:Tyre3.rb\nseconds 0.5\nprint pos:Tyre3.rb\n"
                       for gap in (30, 89.5, 179.5))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/rollway")
    parser.add_argument("--seeds", type=int, default=8)
    args = parser.parse_args()
    seeds = range(1, args.seeds + 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        def each(flags, script=None, chosen=seeds):
            jobs = {env: [pool.submit(play, args.binary, env, s, flags, script) for s in chosen] for env in ENVIRONMENTS}
            return {env: [j.result() for j in js] for env, js in jobs.items()}

        print("| environment | median run at 0.2 | at 0.05 | first run at 0.5: median | shortest |"
              " speed at 30 s | 120 s | 300 s |")
        print("| --- | --- | --- | --- | --- | --- | --- | --- |")
        at02 = each(["--autoplay-mistakes", "0.2", "--frames", "18000"])
        at005 = each(["--autoplay-mistakes", "0.05", "--frames", "18000"])
        first = each(["--autoplay-mistakes", "0.5", "--frames", "6000"])
        fast = each(["--autoplay"], SPEED_SCRIPT, range(1, 4))
        for env in ENVIRONMENTS:
            m02 = statistics.median(sum((run_lengths(o) for o in at02[env]), []) or [0])
            m005 = statistics.median(sum((run_lengths(o) for o in at005[env]), []) or [0])
            firsts = [run_lengths(o)[0] for o in first[env] if run_lengths(o)]
            v = [speeds(o) for o in fast[env]]
            at = [statistics.median([s[k] for s in v if len(s) > k] or [0]) for k in range(3)]
            print(f"| {env} | {m02:.1f} s | {m005:.1f} s | {statistics.median(firsts):.1f} s | {min(firsts):.1f} s |"
                  f" {at[0]} | {at[1]} | {at[2]} |")


if __name__ == "__main__":
    main()
