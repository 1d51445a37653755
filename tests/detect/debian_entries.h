#pragma once
// Desktop files as Debian's packages ship them, cut down to the lines that detection reads (Type,
// Name and the names of our languages, Exec, TryExec, MimeType, Icon, Categories, Terminal,
// NoDisplay) and an action group where the package has one, so that the tests meet the entries
// that real systems put side by side.

#include <string>
#include <string_view>

#include "detect/desktop_entry.h"

namespace vorlen::testing {

struct ShippedEntry {
    std::string_view file;  // the desktop id
    std::string_view text;
};

namespace shipped {

// mousepad: the editor, and its settings dialog, which runs the same program.
extern const ShippedEntry mousepad;
extern const ShippedEntry mousepad_settings;
// thunar: the file manager, its bulk renamer (the same program) and its settings (another one).
extern const ShippedEntry thunar;
extern const ShippedEntry thunar_bulk_rename;
extern const ShippedEntry thunar_settings;
// xfce4-terminal and its settings dialog.
extern const ShippedEntry xfce4_terminal;
extern const ShippedEntry xfce4_terminal_settings;
// vlc: the player and one of its disc entries, hidden from menus.
extern const ShippedEntry vlc;
extern const ShippedEntry vlc_openbd;
// VLC as a flatpak exports it: the same types, another id, run through flatpak.
extern const ShippedEntry vlc_flatpak;
// gedit, and gnome-text-editor, whose desktop id the catalogue gives gedit.
extern const ShippedEntry gedit;
extern const ShippedEntry gnome_text_editor;
// Loupe, whose entry runs only while the program is there (TryExec), and eog.
extern const ShippedEntry loupe;
extern const ShippedEntry eog;
extern const ShippedEntry firefox_esr;
extern const ShippedEntry kitty;
// Programs beyond the catalogue: gThumb and its import entry (the same program), Atril (with
// TryExec), KWrite, Haruna (Name[pt] and no Name[pt_BR]), XTerm and UXTerm, and Brave as a
// flatpak exports it, running --command=brave.
extern const ShippedEntry gthumb;
extern const ShippedEntry gthumb_import;
extern const ShippedEntry atril;
extern const ShippedEntry kwrite;
extern const ShippedEntry haruna;
extern const ShippedEntry xterm;
extern const ShippedEntry uxterm;
extern const ShippedEntry brave_flatpak;

}  // namespace shipped

// The entry that the scan makes of the text, TryExec aside.
DesktopEntry entry_of(const ShippedEntry& shipped);

}  // namespace vorlen::testing
