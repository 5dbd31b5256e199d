#!/usr/bin/env python3
"""Times commands against the floor, a bare copy, in interleaved pairs: in
each round, every command runs right after a run of its floor, in an order
that turns from round to round, and the ratio of the two times is kept. The
median of a command's ratios is its figure: a burst of other work on a shared
machine slows both runs of a pair alike, and moves the ratio less than either
time. Each command names its own floor: the copy of its input, or where it
writes more than it reads, the copy of a file as large as its output.

    python3 bench/pairs.py OUT.json ROUNDS CLEAN-GLOB NAME FLOOR-CMD CMD [NAME FLOOR-CMD CMD]...

Every file that CLEAN-GLOB matches is removed before each run, as the outputs
of the commands are. OUT.json gets {"ratios": {NAME: [ratio, ...]}}."""

import glob
import json
import os
import subprocess
import sys
import time


def timed(command, clean):
    for name in glob.glob(clean):
        os.remove(name)
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 7 or (len(sys.argv) - 4) % 3 != 0:
        sys.exit(__doc__)
    out, rounds, clean = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    commands = list(zip(sys.argv[4::3], sys.argv[5::3], sys.argv[6::3]))
    ratios = {name: [] for name, _, _ in commands}
    for floor in dict.fromkeys(floor for _, floor, _ in commands):
        timed(floor, clean)  # a warm-up run: the floor's file in the page cache
    for round_ in range(rounds):
        for k in range(len(commands)):
            name, floor, command = commands[(k + round_) % len(commands)]
            base = timed(floor, clean)
            ratios[name].append(timed(command, clean) / base)
    with open(out, "w", encoding="utf-8") as file:
        json.dump({"ratios": ratios}, file)
    for name in glob.glob(clean):
        os.remove(name)


if __name__ == "__main__":
    main()
