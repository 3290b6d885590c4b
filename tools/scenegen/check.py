#!/usr/bin/env python3
"""Fails when the level data in assets/ is not what the level builders write.

Runs every tools/scenegen/gen_*.py, each into a fresh folder of its own (`gen_X.py OUT`),
and compares every file it writes, byte for byte, with the one under the assets folder
(assets/, or the folder given as the one argument). Exit status 0: all the same; 1: a file
differs, is missing, is written by two builders, or a builder failed."""

import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def check(assets):
    generators = sorted(HERE.glob("gen_*.py"))
    if not generators:
        return ["no tools/scenegen/gen_*.py to run"]
    faults = []
    written_by = {}
    with tempfile.TemporaryDirectory(prefix="rollway-scenegen-") as tmp:
        for gen in generators:
            out = Path(tmp) / gen.stem
            run = subprocess.run([sys.executable, "-B", str(gen), str(out)], cwd=HERE, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"{gen.name} failed with status {run.returncode}:\n{run.stderr.strip()}")
                continue
            files = sorted(p for p in out.rglob("*") if p.is_file())
            if not files:
                faults.append(f"{gen.name} wrote nothing into the folder it was given")
            for path in files:
                relative = path.relative_to(out).as_posix()
                if relative in written_by:
                    faults.append(f"{relative}: written by both {written_by[relative]} and {gen.name}")
                    continue
                written_by[relative] = gen.name
                committed = assets / relative
                if not committed.is_file():
                    faults.append(f"{relative}: {gen.name} writes it, but it is not in {assets}")
                elif committed.read_bytes() != path.read_bytes():
                    faults.append(f"{relative}: not what {gen.name} writes")
    return faults


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets"
    faults = check(assets)
    if faults:
        print("The level data is stale:")
        for fault in faults:
            print("  " + fault)
        print("Run the builders named (tools/scenegen/gen_*.py) and commit what they write.")
        return 1
    print(f"The level data matches what its builders write ({len(sorted(HERE.glob('gen_*.py')))} builders).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
