#!/usr/bin/env python3
"""Writes a tree of real desktop entries for the command-line benchmarks.

    real_tree.py SOURCE ROOT COUNT

SOURCE is the folder of desktop entries that real_corpus.sh unpacked from Debian packages. ROOT
gets COUNT files laid out as gen_tree.py lays out its own (the user's folder, /usr/local, the
flatpak exports and /usr/share, in the same shares), and an empty bin/. The files are the
source files in name order, then copies of them under renamed ids ("NAME-rK.desktop"), round
after round, so the first files keep their own ids and `list` finds the real programs. The
contents are copied byte for byte. Prints the number of files, their mean size in bytes and
the share of their bytes outside ASCII.
"""

import os
import random
import sys

FOLDERS = [
    ("home/.local/share/applications", 0.03),
    ("usr/local/share/applications", 0.02),
    ("var/lib/flatpak/exports/share/applications", 0.05),
    ("usr/share/applications", None),
]


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: real_tree.py SOURCE ROOT COUNT")
    source, root, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    names = sorted(n for n in os.listdir(source) if n.endswith(".desktop"))
    if not names:
        sys.exit(f"real_tree.py: no desktop entries in {source}")
    texts = {}
    high = {}
    for name in names:
        with open(os.path.join(source, name), "rb") as f:
            texts[name] = f.read()
        high[name] = sum(1 for b in texts[name] if b >= 0x80)
    for rel, _ in FOLDERS:
        os.makedirs(os.path.join(root, rel), exist_ok=True)
    os.makedirs(os.path.join(root, "bin"), exist_ok=True)

    rng = random.Random(20261216 + count)
    total = 0
    outside_ascii = 0
    for i in range(count):
        name = names[i % len(names)]
        round_number = i // len(names)
        if round_number == 0:
            # The originals go to the system folder, as a package puts them.
            rel = FOLDERS[-1][0]
            file_name = name
        else:
            x = rng.random()
            rel = FOLDERS[-1][0]
            acc = 0.0
            for folder, share in FOLDERS[:-1]:
                acc += share
                if x < acc:
                    rel = folder
                    break
            file_name = f"{name[:-len('.desktop')]}-r{round_number}.desktop"
        data = texts[name]
        with open(os.path.join(root, rel, file_name), "wb") as f:
            f.write(data)
        total += len(data)
        outside_ascii += high[name]
    print(count, round(total / count), f"{outside_ascii / total:.3f}")


if __name__ == "__main__":
    main()
