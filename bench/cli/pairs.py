#!/usr/bin/env python3
"""Runs commands in interleaved turns and records each run's CPU time and wall-clock time.

    pairs.py OUT.jsonl TREE REPEATS PAIRS WARMUP NAME COMMAND [NAME COMMAND]...

Each COMMAND is split at blanks; its first word is a path. The commands run one after another,
PAIRS times per repeat, the order turning by one each time, so that a burst of load on a shared
machine falls on every command alike and no command always runs first; WARMUP runs of each come
before each repeat. Each run's user plus system time comes from wait4 on that run alone, its
wall-clock time from the clock around it. Output and errors go to /dev/null; a run that fails stops the
benchmark. Appends one JSON line per command and repeat to OUT.jsonl:
{"tree", "name", "repeat", "cpu" (ms, one per run), "wall" (ms)}.
"""

import json
import os
import sys
import time


def run_once(argv):
    actions = [
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"bench: '{' '.join(argv)}' failed (wait status {status})")
    return 1000.0 * (usage.ru_utime + usage.ru_stime), 1000.0 * wall


def main():
    if len(sys.argv) < 8 or (len(sys.argv) - 6) % 2:
        sys.exit(__doc__)
    out, tree = sys.argv[1], sys.argv[2]
    repeats, pairs, warmup = (int(v) for v in sys.argv[3:6])
    names = sys.argv[6::2]
    commands = [c.split() for c in sys.argv[7::2]]
    with open(out, "a", encoding="utf-8") as f:
        for repeat in range(repeats):
            for argv in commands:
                for _ in range(warmup):
                    run_once(argv)
            runs = {name: {"cpu": [], "wall": []} for name in names}
            for turn in range(pairs):
                for k in range(len(commands)):
                    i = (turn + k) % len(commands)
                    cpu, wall = run_once(commands[i])
                    runs[names[i]]["cpu"].append(cpu)
                    runs[names[i]]["wall"].append(wall)
            for name in names:
                f.write(json.dumps({"tree": tree, "name": name, "repeat": repeat, **runs[name]}))
                f.write("\n")
            print(f"bench: {tree}: repeat {repeat + 1} of {repeats} done", file=sys.stderr)


if __name__ == "__main__":
    main()
