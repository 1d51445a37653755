#!/usr/bin/env python3
"""Prints the benchmark table from what run.sh collected.

    report.py ROWS.tsv RUNS.jsonl

RUNS.jsonl holds the runs of pairs.py: for each tree, command and repeat, every run's CPU time
(user plus system) and wall-clock time. ROWS.tsv holds the rest, one "KIND<TAB>KEY<TAB>VALUE"
line each: "peak" lines ("peak<TAB>NAME<TAB>TREE<TAB>KIB": a command's peak resident memory),
"machine" lines (the processor, the cores, the load average
at the start and at the end, the build measured), printed above the table, and "corpus" lines
(TREE, then "COUNT MEAN_BYTES SHARE_OUTSIDE_ASCII SOURCE_FILES": the make-up of a tree of real
files), printed below it.

TREE is the file count of a generated tree, "N real" for a tree of real files, or "-" for the
start-up comparison. A command's ratio to its floor is taken pair by pair: in each repeat, the
median of its runs' times divided by the floor's run of the same turn; the ratio shown is the
median of the repeats' medians, and the spread their smallest and largest. Each target names
whether CPU or wall-clock time judges it. Commands named "base-..." are another build of the
program run in the same turns; "vs base" is the CPU ratio to it, taken the same way. Exits with
status 1 when a target is missed or a targeted command did not run.
"""

import json
import statistics
import sys

# (command, tree) -> (floor command, "wall" or "cpu", largest ratio, largest peak RSS in KiB)
TARGETS = {
    ("list", "10000"): ("floor", "wall", 1.3, 8 * 1024),
    ("set", "10000"): ("floor", "wall", 1.5, None),
    ("get", "-"): ("exit", "cpu", 1.2, None),
    ("list", "100 real"): ("floor", "cpu", 1.3, None),
    ("list", "10000 real"): ("floor", "cpu", 1.3, None),
    ("list", "100000 real"): ("floor", "cpu", 1.3, 32 * 1024),
}
# A row of the generated trees must not cost more CPU time than the baseline build's, beyond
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
MACHINE = [
    ("cpu", "Processor"),
    ("cores", "Cores"),
    ("load-start", "Load average at the start (1, 5, 15 min)"),
    ("load-end", "Load average at the end (1, 5, 15 min)"),
    ("build", "Build measured"),
    ("baseline", "Baseline build"),
    ("runs", "Runs"),
]


def paired_ratios(runs, name, other, tree, metric):
    """The median ratio of each repeat, name's run over other's run of the same turn."""
    medians = []
    for repeat, by_name in sorted(runs.get(tree, {}).items()):
        if name not in by_name or other not in by_name:
            return None
        mine, theirs = by_name[name][metric], by_name[other][metric]
        medians.append(statistics.median(a / b for a, b in zip(mine, theirs) if b > 0))
    return medians or None


def main():
    machine = {}
    corpus = {}
    peaks = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            kind, key, value = line.rstrip("\n").split("\t", 2)
            if kind == "peak":
                name, tree, kib = line.rstrip("\n").split("\t")[1:]
                peaks[(name, tree)] = int(kib)
            elif kind == "machine":
                machine[key] = value
            elif kind == "corpus":
                corpus[key] = value.split()

    runs = {}  # tree -> repeat -> name -> {"cpu", "wall", "rss"}
    order = []
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            row = json.loads(line)
            runs.setdefault(row["tree"], {}).setdefault(row["repeat"], {})[row["name"]] = row
            if (row["name"], row["tree"]) not in order:
                order.append((row["name"], row["tree"]))

    def all_runs(name, tree, metric):
        return [v for by_name in runs[tree].values() if name in by_name
                for v in by_name[name][metric]]

    for key, label in MACHINE:
        if key in machine:
            print(f"{label}: {machine[key]}")
    print()

    header = ["command", "files", "cpu ms", "wall ms", "floor", "cpu ratio", "spread",
              "wall ratio", "vs base", "target", "peak RSS", "pass/fail"]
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
        cpu = statistics.median(all_runs(name, tree, "cpu"))
        wall = statistics.median(all_runs(name, tree, "wall"))
        peak = peaks.get(key)
        cpu_ratios = paired_ratios(runs, name, floor_name, tree, "cpu") if floor_name else None
        wall_ratios = paired_ratios(runs, name, floor_name, tree, "wall") if floor_name else None
        cpu_ratio = statistics.median(cpu_ratios) if cpu_ratios else None
        wall_ratio = statistics.median(wall_ratios) if wall_ratios else None
        base_ratios = paired_ratios(runs, name, "base-" + name, tree, "cpu")
        vs_base = statistics.median(base_ratios) if base_ratios else None

        verdict = "-"
        target_text = "-"
        if target:
            _, metric, most, most_kib = target
            judged = wall_ratio if metric == "wall" else cpu_ratio
            target_text = f"{metric} <= {most:.1f}x"
            if most_kib:
                target_text += f", <= {most_kib // 1024} MiB"
            ok = judged is not None and judged <= most
            if most_kib is not None:
                ok = ok and peak is not None and peak <= most_kib
            verdict = "pass" if ok else "FAIL"
            failed = failed or not ok
        if vs_base is not None and not tree.endswith("real"):
            ok = vs_base <= BASELINE_ALLOWANCE
            base_text = f"base <= {BASELINE_ALLOWANCE:.2f}x"
            target_text = base_text if target_text == "-" else f"{target_text}; {base_text}"
            verdict = "pass" if ok and verdict != "FAIL" else "FAIL"
            failed = failed or not ok
        table.append([
            LABELS.get(name, name),
            tree,
            f"{cpu:.2f}",
            f"{wall:.2f}",
            LABELS.get(floor_name, "-") if floor_name else "-",
            f"{cpu_ratio:.2f}" if cpu_ratio is not None else "-",
            f"{min(cpu_ratios):.2f}-{max(cpu_ratios):.2f}" if cpu_ratios else "-",
            f"{wall_ratio:.2f}" if wall_ratio is not None else "-",
            f"{vs_base:.2f}" if vs_base is not None else "-",
            target_text,
            f"{peak / 1024:.1f} MiB" if peak is not None else "-",
            verdict,
        ])
    # A targeted command that did not run at all is a miss too.
    for (name, tree), _ in TARGETS.items():
        if (name, tree) not in order and any(t == tree for _, t in order):
            table.append([LABELS[name], tree] + ["-"] * 9 + ["FAIL (did not run)"])
            failed = True

    widths = [max(len(row[i]) for row in [header] + table) for i in range(len(header))]
    for row in [header, ["-" * w for w in widths]] + table:
        print("  ".join(cell.ljust(w) if i in (0, 4, 9) else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
    print()
    print("cpu and wall ms: medians of every run; ratios: the median over the repeats of each "
          "repeat's median ratio of paired runs; spread: the smallest and largest of those "
          "repeat medians (cpu); peak RSS: the largest of three runs.")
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
