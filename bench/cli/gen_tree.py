#!/usr/bin/env python3
"""Writes a deterministic tree of desktop entries for the command-line benchmarks.

    gen_tree.py ROOT COUNT

ROOT gets:
    home/.local/share/applications/          the user's entries (about 3 %)
    usr/local/share/applications/            about 2 %
    var/lib/flatpak/exports/share/applications/   about 5 %
    usr/share/applications/                  the rest
    bin/                                     a few empty executables found through PATH

The same COUNT always gives the same files, byte for byte. No file name appears in two folders,
so the program and the read-every-file floor read exactly the same set of files. Every file has
20 to 40 lines: a [Desktop Entry] group with translated names, comments and keywords, an Exec
line with field codes (and sometimes env prefixes, quoted paths or a shell), MIME types and
categories, then zero to three [Desktop Action ...] groups. A few dozen entries start catalogue
programs (firefox, mpv, kitty, ...) so that `list` has something to print.
"""

import os
import random
import sys

LANGS = ["pt_BR", "de", "fr", "es", "it", "ja", "ru", "zh_CN", "pl", "nl", "sv", "cs", "uk", "ko"]

WORDS = {
    "en": ["Viewer", "Editor", "Player", "Manager", "Browser", "Studio", "Tool", "Client",
           "Monitor", "Converter", "Recorder", "Reader", "Organizer", "Designer", "Console"],
    "pt_BR": ["Visualizador", "Editor", "Reprodutor", "Gerenciador", "Navegador", "Estúdio",
              "Ferramenta", "Cliente", "Monitor", "Conversor", "Gravador", "Leitor"],
    "de": ["Betrachter", "Bearbeiter", "Abspieler", "Verwaltung", "Browser", "Studio",
           "Werkzeug", "Überwachung", "Umwandler", "Aufnahme", "Leser", "Gestalter"],
    "fr": ["Visionneuse", "Éditeur", "Lecteur", "Gestionnaire", "Navigateur", "Studio",
           "Outil", "Client", "Moniteur", "Convertisseur", "Enregistreur"],
    "es": ["Visor", "Editor", "Reproductor", "Gestor", "Navegador", "Estudio", "Herramienta",
           "Cliente", "Monitor", "Conversor", "Grabadora", "Lector"],
    "it": ["Visualizzatore", "Editor", "Riproduttore", "Gestore", "Browser", "Strumento",
           "Client", "Monitor", "Convertitore", "Registratore", "Lettore"],
    "ja": ["ビューア", "エディター", "プレーヤー", "マネージャー", "ブラウザー", "ツール",
           "クライアント", "モニター", "コンバーター", "レコーダー"],
    "ru": ["Просмотрщик", "Редактор", "Проигрыватель", "Менеджер", "Браузер", "Студия",
           "Инструмент", "Клиент", "Монитор", "Конвертер", "Рекордер"],
    "zh_CN": ["查看器", "编辑器", "播放器", "管理器", "浏览器", "工作室", "工具", "客户端", "监视器"],
    "pl": ["Przeglądarka", "Edytor", "Odtwarzacz", "Menedżer", "Narzędzie", "Klient",
           "Monitor", "Konwerter", "Rejestrator", "Czytnik"],
    "nl": ["Weergave", "Bewerker", "Speler", "Beheerder", "Browser", "Gereedschap", "Lezer"],
    "sv": ["Visare", "Redigerare", "Spelare", "Hanterare", "Webbläsare", "Verktyg", "Läsare"],
    "cs": ["Prohlížeč", "Editor", "Přehrávač", "Správce", "Nástroj", "Klient", "Čtečka"],
    "uk": ["Переглядач", "Редактор", "Програвач", "Менеджер", "Браузер", "Інструмент"],
    "ko": ["뷰어", "편집기", "플레이어", "관리자", "브라우저", "도구", "클라이언트"],
}

SUBJECTS = ["Photo", "Video", "Music", "Document", "Archive", "Network", "Disk", "Font", "Map",
            "Mail", "Chat", "Note", "Code", "Image", "Sound", "Terminal", "Game", "Book",
            "Calendar", "Contact", "Package", "System", "Color", "Scanner", "Printer"]

CATEGORIES = ["AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
              "Network", "Office", "Science", "Settings", "System", "Utility", "Viewer",
              "TextEditor", "FileManager", "WebBrowser", "Player", "2DGraphics", "Photography"]

MIME_TYPES = ["text/plain", "text/html", "text/markdown", "text/x-c++src", "image/png",
              "image/jpeg", "image/webp", "image/svg+xml", "video/mp4", "video/x-matroska",
              "video/webm", "audio/mpeg", "audio/flac", "audio/ogg", "application/pdf",
              "application/zip", "application/x-tar", "application/x-7z-compressed",
              "application/json", "application/xml", "x-scheme-handler/http",
              "x-scheme-handler/https", "inode/directory", "application/epub+zip",
              "application/vnd.oasis.opendocument.text", "font/ttf", "image/gif"]

KEYWORDS = ["edit", "view", "play", "media", "files", "web", "internet", "office", "photo",
            "music", "video", "code", "text", "archive", "compress", "terminal", "shell"]

FIELD_CODES = ["%U", "%u", "%F", "%f", "%i %U", "%c %k", "%u --"]

# Entries that start catalogue programs: (file name, display name, Exec value).
CATALOGUE_ENTRIES = [
    # GLib's reference run needs the Exec program on PATH, so firefox is also in bin/.
    ("firefox.desktop", "Firefox", "firefox %u"),
    ("chromium.desktop", "Chromium", "/usr/bin/chromium %U"),
    ("org.gnome.Epiphany.desktop", "Web", "epiphany %U"),
    ("mpv.desktop", "mpv Media Player",
     "env FOO=1 /usr/bin/mpv --player-operation-mode=pseudo-gui -- %U"),
    ("org.videolan.VLC.desktop", "VLC media player", "/usr/bin/vlc --started-from-file %U"),
    ("org.kitt.humans.kitty.desktop", "kitty", "kitty"),
    ("org.alacritty.Alacritty.desktop", "Alacritty", "alacritty"),
    ("foot.desktop", "Foot", "foot"),
    ("org.gnome.Nautilus.desktop", "Files", "nautilus --new-window %U"),
    ("Thunar.desktop", "Thunar File Manager", "thunar %F"),
    ("org.kde.dolphin.desktop", "Dolphin", "dolphin %u"),
    ("code.desktop", "Visual Studio Code",
     "/usr/share/code/code --unity-launch %F"),
    ("mousepad.desktop", "Mousepad", "mousepad %U"),
    ("org.kde.kate.desktop", "Kate", "kate -b %U"),
    ("emacs.desktop", "Emacs", "emacs %F"),
    ("imv.desktop", "imv", "imv %F"),
    ("org.gnome.Loupe.desktop", "Image Viewer", "loupe %U"),
    ("feh.desktop", "feh", "feh --start-at %u"),
    ("org.pwmt.zathura.desktop", "Zathura", "zathura %U"),
    ("org.gnome.Evince.desktop", "Document Viewer", "evince %U"),
    ("org.kde.okular.desktop", "Okular", "okular %U"),
    ("audacious.desktop", "Audacious", "audacious %U"),
    ("org.gnome.Rhythmbox.desktop", "Rhythmbox", "rhythmbox %U"),
    ("io.bassi.Amberol.desktop", "Amberol", "amberol %U"),
    ("org.gnome.FileRoller.desktop", "Archive Manager", "file-roller %U"),
    ("xarchiver.desktop", "Xarchiver", "xarchiver %f"),
    ("org.kde.ark.desktop", "Ark", "ark --changetitle %U"),
    ("rofi.desktop", "Rofi", "rofi -show"),
    ("fuzzel.desktop", "Fuzzel", "fuzzel"),
    ("vivaldi-stable.desktop", "Vivaldi", "/opt/vivaldi/vivaldi-stable %U"),
]

# Programs found through PATH: terminal programs that only PATH reveals, and firefox.
PATH_PROGRAMS = ["nvim", "vim", "yazi", "ranger", "helix", "nano", "firefox"]


def utf8_line(key, value):
    return f"{key}={value}\n"


def entry_text(rng, index, name, exec_value, catalogue):
    """One desktop entry of 20 to 40 lines."""
    lines = ["[Desktop Entry]\n", "Version=1.5\n"]
    kind = "Application"
    # A few entries of other kinds: the scan reads them whole and then drops them.
    if not catalogue and rng.random() < 0.02:
        kind = "Link"
    lines.append(f"Type={kind}\n")
    lines.append(utf8_line("Name", name))
    subject = rng.choice(SUBJECTS)
    langs = rng.sample(LANGS, rng.randint(4, 8))
    for lang in langs:
        word = rng.choice(WORDS[lang])
        lines.append(utf8_line(f"Name[{lang}]", f"{word} {subject} {index}"))
    lines.append(utf8_line("GenericName", f"{subject} {rng.choice(WORDS['en'])}"))
    for lang in langs[:2]:
        lines.append(utf8_line(f"GenericName[{lang}]", f"{rng.choice(WORDS[lang])} {subject}"))
    lines.append(utf8_line("Comment", f"Open, inspect and organise {subject.lower()} files"))
    for lang in langs[:3]:
        lines.append(utf8_line(f"Comment[{lang}]",
                               f"{rng.choice(WORDS[lang])} — {subject.lower()} #{index}"))
    prog = f"app{index}"
    if rng.random() < 0.3:
        lines.append(utf8_line("TryExec", prog))
    lines.append(utf8_line("Exec", exec_value))
    lines.append(utf8_line("Icon", rng.choice([f"org.example.{subject}{index}",
                                              f"/usr/share/pixmaps/{prog}.png"])))
    lines.append(utf8_line("Terminal", "false"))
    lines.append(utf8_line("StartupNotify", rng.choice(["true", "false"])))
    if rng.random() < 0.4:
        lines.append(utf8_line("StartupWMClass", f"{subject}{index}"))
    cats = rng.sample(CATEGORIES, rng.randint(2, 4))
    lines.append(utf8_line("Categories", ";".join(cats) + ";"))
    mimes = rng.sample(MIME_TYPES, rng.randint(1, 7))
    lines.append(utf8_line("MimeType", ";".join(mimes) + ";"))
    lines.append(utf8_line("Keywords", ";".join(rng.sample(KEYWORDS, 4)) + ";"))
    if rng.random() < 0.5:
        lang = langs[0]
        lines.append(utf8_line(f"Keywords[{lang}]",
                               ";".join(rng.sample(WORDS[lang], 3)) + ";"))
    if rng.random() < 0.1:
        lines.append(utf8_line("NoDisplay", "true"))
    if rng.random() < 0.05:
        lines.append(utf8_line("OnlyShowIn", "GNOME;XFCE;"))

    # Actions, each with a Name line that must not change the entry's name.
    target = rng.randint(20, 40)
    actions = []
    while len(lines) + 1 + 5 * (len(actions) + 1) <= target and len(actions) < 3:
        actions.append(rng.choice(["new-window", "new-private-window", "preferences",
                                   "open-folder", "quit"]) + str(len(actions)))
    if actions:
        lines.append(utf8_line("Actions", ";".join(actions) + ";"))
    for action in actions:
        lines.append("\n")
        lines.append(f"[Desktop Action {action}]\n")
        lines.append(utf8_line("Name", action.replace("-", " ").title()))
        lines.append(utf8_line(f"Name[{langs[0]}]", rng.choice(WORDS[langs[0]])))
        lines.append(utf8_line("Exec", f"{prog} --{action} %u"))
    # Pad with more translated comments up to the chosen length.
    spare = [lang for lang in LANGS if lang not in langs[:3]]
    at = lines.index(utf8_line("Exec", exec_value))
    while len(lines) < target and spare:
        lang = spare.pop(rng.randrange(len(spare)))
        lines.insert(at, utf8_line(f"Comment[{lang}]", f"{rng.choice(WORDS[lang])} {subject}"))
    assert 20 <= len(lines) <= 40, len(lines)
    return "".join(lines)


def exec_for(rng, index):
    prog = f"app{index}"
    codes = rng.choice(FIELD_CODES)
    r = rng.random()
    if r < 0.45:
        return f"{prog} {codes}"
    if r < 0.65:
        return f"/usr/bin/{prog} --new-instance {codes}"
    if r < 0.75:
        return f"env GDK_BACKEND=x11 MOZ_ENABLE_WAYLAND=0 /usr/lib/{prog}/{prog} {codes}"
    if r < 0.83:
        return f'"/opt/{prog.title()} Suite/bin/{prog}" --profile "a b" {codes}'
    if r < 0.90:
        return (f"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command={prog} "
                f"--file-forwarding org.example.App{index} @@u {codes} @@")
    if r < 0.95:
        return f"sh -c \"{prog} --safe-mode || notify-send '{prog} failed'\""
    return f"{prog} --title='Quoted \\\"title\\\"' {codes}"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_tree.py ROOT COUNT")
    root = sys.argv[1]
    count = int(sys.argv[2])
    rng = random.Random(20240601 + count)

    folders = [
        ("home/.local/share/applications", 0.03),
        ("usr/local/share/applications", 0.02),
        ("var/lib/flatpak/exports/share/applications", 0.05),
        ("usr/share/applications", None),
    ]
    for rel, _ in folders:
        os.makedirs(os.path.join(root, rel), exist_ok=True)

    def folder_for(i):
        x = rng.random()
        acc = 0.0
        for rel, share in folders[:-1]:
            acc += share
            if x < acc:
                return rel
        return folders[-1][0]

    written = 0
    # The catalogue programs live in the system folder, spread through the listing.
    for i, (file_name, name, exec_value) in enumerate(CATALOGUE_ENTRIES):
        text = entry_text(rng, i, name, exec_value, True)
        with open(os.path.join(root, "usr/share/applications", file_name), "w",
                  encoding="utf-8") as f:
            f.write(text)
        written += 1
    i = len(CATALOGUE_ENTRIES)
    while written < count:
        subject = rng.choice(SUBJECTS)
        name = f"{subject} {rng.choice(WORDS['en'])} {i}"
        style = rng.random()
        if style < 0.5:
            file_name = f"org.example.{subject}{rng.choice(WORDS['en'])}{i}.desktop"
        elif style < 0.8:
            file_name = f"{subject.lower()}-{i}.desktop"
        else:
            file_name = f"com.vendor{i % 97}.{subject}_{i}.desktop"
        text = entry_text(rng, i, name, exec_for(rng, i), False)
        with open(os.path.join(root, folder_for(i), file_name), "w", encoding="utf-8") as f:
            f.write(text)
        written += 1
        i += 1

    # A file that is not a desktop entry sits beside them, as on a real system: an editor's
    # backup copy, which every reader skips by its name.
    with open(os.path.join(root, "usr/share/applications", "firefox.desktop~"), "w",
              encoding="utf-8") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Old Firefox\nExec=firefox-old %u\n")

    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    for prog in PATH_PROGRAMS:
        path = os.path.join(bin_dir, prog)
        with open(path, "w") as f:
            f.write("")
        os.chmod(path, 0o755)


if __name__ == "__main__":
    main()
