#!/usr/bin/env python3
"""Prints the benchmark table from the rows that run.sh collected.

    report.py ROWS.tsv

Each row is either "NAME<TAB>FILES<TAB>PEAK_KIB" or "json<TAB>FILES<TAB>PATH" (a hyperfine
export for that tree; several rounds of one comparison are pooled run by run). The ratio column
and the verdict use mean wall-clock times; the cpu ratio column divides user plus system time,
which a busy shared machine disturbs less. Exits with status 1 when a target is missed or a
targeted command did not run.
"""

import json
import sys

# (command, files) -> (floor command, largest ratio, largest peak RSS in KiB or None)
TARGETS = {
    ("list", "10000"): ("floor", 1.3, 8 * 1024),
    ("set", "10000"): ("floor", 1.5, None),
    ("get", "-"): ("trivial", 1.2, None),
}
LABELS = {
    "floor": "read-every-file floor",
    "list": "list",
    "set": "set browser firefox",
    "trivial": "trivial C++ start",
    "get": "get",
    "ref-gio-mime": "gio mime TYPE APP (ref.)",
    "ref-update-desktop-database": "update-desktop-database (ref.)",
}


def main():
    times = {}  # (command, files) -> wall-clock seconds of every run
    cpu = {}  # (command, files) -> [user + system seconds summed over runs, runs]
    peaks = {}
    order = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            name, files, value = line.rstrip("\n").split("\t")
            if name == "json":
                with open(value, encoding="utf-8") as j:
                    for result in json.load(j)["results"]:
                        key = (result["command"], files)
                        runs = len(result["times"])
                        times.setdefault(key, []).extend(result["times"])
                        total = cpu.setdefault(key, [0.0, 0])
                        total[0] += (result["user"] + result["system"]) * runs
                        total[1] += runs
            else:
                peaks[(name, files)] = int(value)
                order.append((name, files))

    means = {key: 1000.0 * sum(t) / len(t) for key, t in times.items()}
    cpu_means = {key: total / runs for key, (total, runs) in cpu.items()}
    header = ["command", "files", "mean ms", "floor ms", "ratio", "cpu ratio", "target",
              "peak RSS", "pass/fail"]
    table = []
    failed = False
    for key in order:
        name, files = key
        floor_name = "trivial" if files == "-" else "floor"
        mean = means.get(key)
        floor = means.get((floor_name, files))
        ratio = mean / floor if mean is not None and floor else None
        cpu_mean = cpu_means.get(key)
        cpu_floor = cpu_means.get((floor_name, files))
        cpu_ratio = cpu_mean / cpu_floor if cpu_mean is not None and cpu_floor else None
        target = TARGETS.get(key)
        verdict = "-"
        target_text = "-"
        if target:
            _, most, most_kib = target
            target_text = f"<= {most:.1f}x" + (f", <= {most_kib // 1024} MiB" if most_kib else "")
            ok = ratio is not None and ratio <= most
            if most_kib is not None:
                ok = ok and peaks[key] <= most_kib
            verdict = "pass" if ok else "FAIL"
            failed = failed or not ok
        table.append([
            LABELS.get(name, name),
            files,
            f"{mean:.1f}" if mean is not None else "-",
            f"{floor:.1f}" if floor is not None else "-",
            f"{ratio:.2f}" if ratio is not None else "-",
            f"{cpu_ratio:.2f}" if cpu_ratio is not None else "-",
            target_text,
            f"{peaks[key] / 1024:.1f} MiB",
            verdict,
        ])
    # A targeted command that did not run at all is a miss too.
    for (name, files), _ in TARGETS.items():
        if (name, files) not in peaks and any(f == files for _, f in order):
            table.append([LABELS[name], files, "-", "-", "-", "-", "-", "-", "FAIL (did not run)"])
            failed = True

    widths = [max(len(row[i]) for row in [header] + table) for i in range(len(header))]
    for row in [header, ["-" * w for w in widths]] + table:
        print("  ".join(cell.ljust(w) if i == 0 else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
