#!/usr/bin/env python3
"""The stale-data check itself: on a copy of assets/ with one generated file changed and
another removed, it fails and names both; on an untouched copy it passes."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ASSETS = HERE.parents[1] / "assets"


def run_check(assets):
    return subprocess.run([sys.executable, str(HERE / "check.py"), str(assets)], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="rollway-check-") as tmp:
        copy = Path(tmp) / "assets"
        shutil.copytree(ASSETS, copy)
        fresh = run_check(copy)
        if fresh.returncode != 0:
            failures.append("an untouched copy of assets/ is reported stale:\n" + fresh.stdout)
        changed = copy / "templates" / "coin.json"
        changed.write_text(changed.read_text().replace('"Coin"', '"Coin2"', 1))
        (copy / "scenes" / "game.json").unlink()
        stale = run_check(copy)
        if stale.returncode != 1:
            failures.append(f"stale data gives status {stale.returncode}, not 1")
        for expected in ("templates/coin.json: not what gen_game.py writes",
                         "scenes/game.json: gen_game.py writes it, but it is not in"):
            if expected not in stale.stdout:
                failures.append(f"the report does not say '{expected}':\n{stale.stdout}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
