#!/usr/bin/env python3
"""Runs two builds of the program over the same desktop entries and reports any output that
differs: the check that a change meant only for speed changed nothing else.

    differential.py OLD_BINARY NEW_BINARY [ROUNDS]

The entries are the real ones that real_corpus.sh fetches (run it first, or set BENCH_CACHE as
it reads it), and mutated copies of them: bytes flipped, lines dropped, doubled, cut or moved to
another group, keys renamed to near misses, white space (ASCII and Unicode) put before keys,
CR LF line ends, invalid UTF-8, a missing final line feed, Hidden and TryExec lines added. Each
round lays a fresh tree out in the four XDG folders (names repeat across folders, so which file
counts is exercised too), with a few programs on PATH and, every other round, a mimeapps.list
that names some of the entries. Both builds then run `list`, `list --ids` and `list browser`, in
English and Portuguese; their output, errors and exit status must be equal byte for byte. Prints
what differs (and keeps that tree), or one line per round; exits with status 1 on a difference.
The same ROUNDS (default 40) always give the same trees.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

FOLDERS = [
    "home/.local/share/applications",
    "usr/local/share/applications",
    "var/lib/flatpak/exports/share/applications",
    "usr/share/applications",
]
NEAR_MISSES = [
    (b"Name=", b"Nam="), (b"Name=", b"Name ="), (b"Name=", b"name="), (b"Exec=", b"Exec\t="),
    (b"Exec=", b"Exec[en]="), (b"MimeType=", b"MimeTypes="), (b"Type=", b"Type = "),
    (b"Categories=", b"Categorie="), (b"Terminal=", b"Terminal=true\nX="), (b"Icon=", b"Icon[de]="),
    (b"Name[de]=", b"Name[pt_BR]="), (b"Name[fr]=", b"Name[en]="), (b"Name[es]=", b"Name[pt]="),
    (b"Name[it]=", b"Name[en_US]="), (b"Name[ja]=", b"Name[en_GB]="), (b"TryExec=", b"TryExec = "),
    (b"[Desktop Entry]", b"[Desktop  Entry]"), (b"Type=Application", b"Type=Link"),
]
SPACES = [b" ", b"\t", b"\xc2\xa0", b"\xe3\x80\x80", b"\xe2\x80\x83", b"\r", b"\x0b"]


def mutate(data, rng):
    lines = data.split(b"\n")
    kind = rng.randrange(13)
    if kind == 0 and data:
        i = rng.randrange(len(data))
        return data[:i] + bytes([rng.randrange(256)]) + data[i + 1:]
    if kind == 1 and len(lines) > 1:
        del lines[rng.randrange(len(lines))]
    elif kind == 2:
        i = rng.randrange(len(lines))
        lines.insert(rng.randrange(len(lines) + 1), lines[i])
    elif kind == 3:
        old, new = rng.choice(NEAR_MISSES)
        return data.replace(old, new, rng.choice([1, -1]))
    elif kind == 4:
        i = rng.randrange(len(lines))
        lines[i] = rng.choice(SPACES) * rng.randrange(1, 3) + lines[i]
    elif kind == 5:
        return data.replace(b"\n", b"\r\n")
    elif kind == 6:
        return data[:rng.randrange(len(data) + 1)]
    elif kind == 7:
        i = rng.randrange(len(data) + 1)
        return data[:i] + rng.choice([b"\xff", b"\xc3", b"\xe2\x82", b"\xed\xa0\x80", b"\x00"]) + data[i:]
    elif kind == 8:
        lines.insert(rng.randrange(len(lines) + 1),
                     rng.choice([b"[Desktop Action new]", b"[Desktop Entry]", b"[X-Other]", b"["]))
    elif kind == 9:
        return data.rstrip(b"\n")
    elif kind == 10:
        lines.insert(rng.randrange(len(lines) + 1),
                     rng.choice([b"Hidden=true", b"Hidden=1", b"Hidden=false", b"NoDisplay=true"]))
    elif kind == 11:
        lines.insert(rng.randrange(len(lines) + 1),
                     rng.choice([b"TryExec=missing-program", b"TryExec=present-program",
                                 b"TryExec=/bin/sh", b"TryExec="]))
    else:
        # A line moved to another place, maybe into another group.
        if len(lines) > 1:
            line = lines.pop(rng.randrange(len(lines)))
            lines.insert(rng.randrange(len(lines) + 1), line)
    return b"\n".join(lines)


def lay_out(root, corpus, names, texts, rng, with_mimeapps):
    for folder in FOLDERS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    os.makedirs(os.path.join(root, "bin"), exist_ok=True)
    for program in ["present-program", "firefox", "mpv", "vlc"]:
        path = os.path.join(root, "bin", program)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(path, 0o755)
    for name in names:
        # Each file once as shipped, then mutated copies under its own name in other folders and
        # under renamed ids.
        shutil.copyfile(os.path.join(corpus, name), os.path.join(root, FOLDERS[-1], name))
        for k in range(rng.randrange(1, 5)):
            data = texts[name]
            for _ in range(rng.randrange(1, 4)):
                data = mutate(data, rng)
            folder = rng.choice(FOLDERS)
            file_name = name if rng.random() < 0.4 else f"{name[:-8]}-m{k}.desktop"
            with open(os.path.join(root, folder, file_name), "wb") as f:
                f.write(data)
    if with_mimeapps:
        config = os.path.join(root, "config")
        os.makedirs(config, exist_ok=True)
        picks = rng.sample(names, min(6, len(names)))
        lines = ["[Default Applications]"]
        for t, pick in zip(["image/png", "application/pdf", "text/plain", "video/mp4",
                            "audio/mpeg", "x-scheme-handler/https"], picks):
            lines.append(f"{t}={pick};missing.desktop;")
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("\n".join(lines) + "\n")


def run(binary, root, args, lang):
    env = {
        "HOME": os.path.join(root, "home"),
        "XDG_DATA_HOME": os.path.join(root, "home/.local/share"),
        "XDG_DATA_DIRS": ":".join(os.path.join(root, p) for p in
                                  ["usr/local/share", "var/lib/flatpak/exports/share", "usr/share"]),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_STATE_HOME": os.path.join(root, "state"),
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "PATH": os.path.join(root, "bin"),
        "LANG": lang,
    }
    done = subprocess.run([binary] + args, env=env, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    old, new = (os.path.realpath(p) for p in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 40
    here = os.path.dirname(os.path.realpath(__file__))
    corpus = subprocess.run([os.path.join(here, "real_corpus.sh")], check=True,
                            capture_output=True, text=True).stdout.strip()
    names = sorted(n for n in os.listdir(corpus) if n.endswith(".desktop"))
    texts = {}
    for name in names:
        with open(os.path.join(corpus, name), "rb") as f:
            texts[name] = f.read()

    differences = 0
    for r in range(rounds):
        rng = random.Random(20261216 * 1000 + r)
        root = tempfile.mkdtemp(prefix="vorlen-differential.")
        lay_out(root, corpus, names, texts, rng, with_mimeapps=r % 2 == 1)
        same = True
        for args in (["list"], ["list", "--ids"], ["list", "browser"]):
            for lang in ("C.UTF-8", "pt_BR.UTF-8"):
                a = run(old, root, args, lang)
                b = run(new, root, args, lang)
                if a != b:
                    same = False
                    print(f"round {r}: '{' '.join(args)}' ({lang}) differs; tree kept in {root}")
        files = sum(len(os.listdir(os.path.join(root, f))) for f in FOLDERS)
        if same:
            print(f"round {r}: {files} files, same output")
            shutil.rmtree(root)
        else:
            differences += 1
    print(f"{rounds} rounds, {differences} with a difference")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
