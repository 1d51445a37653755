#!/usr/bin/env python3
"""Prints the benchmark table from the rows that run.sh collected.

    report.py ROWS.tsv

Each row is "NAME<TAB>TREE<TAB>PEAK_KIB", "json<TAB>TREE<TAB>PATH" (a hyperfine export for that
tree; several rounds of one comparison are pooled run by run) or "corpus<TAB>TREE<TAB>COUNT
MEAN_BYTES SHARE_OUTSIDE_ASCII SOURCE_FILES" (the make-up of a tree of real files). TREE is the
file count of a generated tree, "N real" for a tree of real files, or "-" for the start-up
comparison. The ratio column divides mean wall-clock times, the cpu ratio column user plus system
time, which a busy shared machine disturbs less; each target names the one it is judged on. Rows
named "base-..." are another build of the program timed in the same runs; the "vs base" column
divides the program's cpu time by that build's. Exits with status 1 when a target is missed or a
targeted command did not run.
"""

import json
import sys

# (command, tree) -> (floor command, "wall" or "cpu", largest ratio, largest peak RSS in KiB)
TARGETS = {
    ("list", "10000"): ("floor", "wall", 1.3, 8 * 1024),
    ("set", "10000"): ("floor", "wall", 1.5, None),
    ("get", "-"): ("exit", "wall", 1.3, None),
    ("list", "100 real"): ("floor", "cpu", 1.5, None),
    ("list", "10000 real"): ("floor", "cpu", 1.5, None),
    ("list", "100000 real"): ("floor", "cpu", 1.5, 32 * 1024),
}
# A row of the generated trees must not cost more cpu time than the baseline build's, beyond
# this allowance for noise.
BASELINE_ALLOWANCE = 1.05
LABELS = {
    "floor": "read-every-file floor",
    "list": "list",
    "set": "set browser firefox",
    "exit": "C program that only exits",
    "trivial": "trivial C++ start",
    "get": "get",
    "base-list": "list (baseline)",
    "base-set": "set browser firefox (baseline)",
    "base-get": "get (baseline)",
    "ref-gio-mime": "gio mime TYPE APP (ref.)",
    "ref-update-desktop-database": "update-desktop-database (ref.)",
}


def main():
    times = {}  # (command, tree) -> wall-clock seconds of every run
    cpu = {}  # (command, tree) -> [user + system seconds summed over runs, runs]
    peaks = {}
    corpus = {}
    order = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            name, tree, value = line.rstrip("\n").split("\t")
            if name == "json":
                with open(value, encoding="utf-8") as j:
                    for result in json.load(j)["results"]:
                        key = (result["command"], tree)
                        runs = len(result["times"])
                        times.setdefault(key, []).extend(result["times"])
                        total = cpu.setdefault(key, [0.0, 0])
                        total[0] += (result["user"] + result["system"]) * runs
                        total[1] += runs
            elif name == "corpus":
                corpus[tree] = value.split()
            else:
                peaks[(name, tree)] = int(value)
                order.append((name, tree))

    means = {key: 1000.0 * sum(t) / len(t) for key, t in times.items()}
    cpu_means = {key: 1000.0 * total / runs for key, (total, runs) in cpu.items()}
    header = ["command", "files", "mean ms", "cpu ms", "floor", "ratio", "cpu ratio", "vs base",
              "target", "peak RSS", "pass/fail"]
    table = []
    failed = False
    for key in order:
        name, tree = key
        floor_name = "exit" if tree == "-" else "floor"
        target = TARGETS.get(key)
        if target:
            floor_name = target[0]
        if name == floor_name:
            floor_name = None
        mean = means.get(key)
        cpu_mean = cpu_means.get(key)
        floor = means.get((floor_name, tree))
        cpu_floor = cpu_means.get((floor_name, tree))
        ratio = mean / floor if mean is not None and floor else None
        cpu_ratio = cpu_mean / cpu_floor if cpu_mean is not None and cpu_floor else None
        base = cpu_means.get(("base-" + name, tree))
        vs_base = cpu_mean / base if cpu_mean is not None and base else None
        verdict = "-"
        target_text = "-"
        if target:
            _, metric, most, most_kib = target
            judged = ratio if metric == "wall" else cpu_ratio
            target_text = f"{metric} <= {most:.1f}x"
            if most_kib:
                target_text += f", <= {most_kib // 1024} MiB"
            ok = judged is not None and judged <= most
            if most_kib is not None:
                ok = ok and peaks[key] <= most_kib
            verdict = "pass" if ok else "FAIL"
            failed = failed or not ok
        if vs_base is not None and not tree.endswith("real"):
            ok = vs_base <= BASELINE_ALLOWANCE
            base_text = f"base <= {BASELINE_ALLOWANCE:.2f}x"
            target_text = base_text if target_text == "-" else f"{target_text}; {base_text}"
            verdict = ("pass" if ok and verdict != "FAIL" else "FAIL")
            failed = failed or not ok
        table.append([
            LABELS.get(name, name),
            tree,
            f"{mean:.1f}" if mean is not None else "-",
            f"{cpu_mean:.1f}" if cpu_mean is not None else "-",
            LABELS.get(floor_name, "-") if floor_name else "-",
            f"{ratio:.2f}" if ratio is not None else "-",
            f"{cpu_ratio:.2f}" if cpu_ratio is not None else "-",
            f"{vs_base:.2f}" if vs_base is not None else "-",
            target_text,
            f"{peaks[key] / 1024:.1f} MiB",
            verdict,
        ])
    # A targeted command that did not run at all is a miss too.
    for (name, tree), _ in TARGETS.items():
        if (name, tree) not in peaks and any(t == tree for _, t in order):
            table.append([LABELS[name], tree] + ["-"] * 8 + ["FAIL (did not run)"])
            failed = True

    widths = [max(len(row[i]) for row in [header] + table) for i in range(len(header))]
    for row in [header, ["-" * w for w in widths]] + table:
        print("  ".join(cell.ljust(w) if i in (0, 4, 8) else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
    if corpus:
        print()
        print("Real files: the desktop entries of the packages listed in real_corpus.sh, copied "
              "under renamed ids.")
        for tree, (count, mean, share, sources) in corpus.items():
            print(f"  {tree}: {count} files from {sources} shipped ones, mean {int(mean):,} bytes, "
                  f"{float(share) * 100:.0f}% of the bytes outside ASCII")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
