/*
 * Holds the catalogue of known programs by category and answers lookups in it. The tables are
 * flattened while compiling into text pools and an array of flags, which follow one order:
 * category by category, entry by entry. kFirstEntry says where each category begins in that order;
 * all_entries builds the entries from the pools once, and catalog_entries cuts a category's slice
 * out of them. find_catalog_entry brings typed text into one form with typed_needle and tries it
 * on the slice with needle_designates.
 */
#include "catalog/category.h"

#include <array>
#include <string>
#include <vector>

#include "catalog/text_pool.h"
#include "catalog/unicode.h"

namespace vorlen {
namespace {

// The catalogue, category by category, in the order lookups and detection walk it. These tables
// are read while compiling; the program keeps their texts in pools (below), which need no
// relocation at start, and makes the entries the callers hold at the first call that asks.
constexpr CatalogEntry k_terminal[] = {
    {"kitty", "Kitty", "org.kitt.humans.kitty.desktop", false},
    {"alacritty", "Alacritty", "org.alacritty.Alacritty.desktop", false},
    {"wezterm", "WezTerm", "org.wezterm.WezTerm.desktop", false},
    {"ghostty", "Ghostty", "com.mitchellh.ghostty.desktop", false},
    {"foot", "Foot", "foot.desktop", false},
    {"xfce4-terminal", "Xfce Terminal", "xfce4-terminal.desktop", false},
    {"gnome-terminal", "GNOME Terminal", "org.gnome.Terminal.desktop", false},
    {"konsole", "Konsole", "org.kde.konsole.desktop", false},
    {"tilix", "Tilix", "com.gexperts.Tilix.desktop", false},
    {"terminator", "Terminator", "terminator.desktop", false},
    {"st", "st", "st.desktop", false},
};

// The terminal programs here have an empty desktop id, so needle_designates can find them by id or
// name only: "mc" and "midnight commander" both lead to the same entry.
constexpr CatalogEntry k_file_manager[] = {
    {"spf", "superfile", "", true},
    {"yazi", "Yazi", "", true},
    {"ranger", "Ranger", "", true},
    {"lf", "Lf", "", true},
    {"joshuto", "Joshuto", "", true},
    {"broot", "Broot", "", true},
    {"mc", "Midnight Commander", "", true},
    {"nnn", "nnn", "", true},
    {"nautilus", "Nautilus", "org.gnome.Nautilus.desktop", false},
    {"nemo", "Nemo", "org.nemo.Nemo.desktop", false},
    {"thunar", "Thunar", "Thunar.desktop", false},
    {"dolphin", "Dolphin", "org.kde.dolphin.desktop", false},
    {"pcmanfm", "PCManFM", "pcmanfm.desktop", false},
    {"krusader", "Krusader", "org.kde.krusader.desktop", false},
    {"caja", "Caja", "org.mate.Caja.desktop", false},
    {"doublecmd", "Double Commander", "doublecmd.desktop", false},
};

// An empty desktop id does not imply the last flag: gnome-text-editor has none and is still not
// marked as a terminal program, so the flag is stated for each entry.
constexpr CatalogEntry k_text_editor[] = {
    {"code", "Visual Studio Code", "code.desktop", false},
    {"code-insiders", "Visual Studio Code Insiders", "code-insiders.desktop", false},
    {"codium", "VSCodium", "codium.desktop", false},
    {"sublime_text", "Sublime Text", "sublime_text.desktop", false},
    {"gedit", "GNOME Text Editor", "org.gnome.TextEditor.desktop", false},
    {"gnome-text-editor", "GNOME Text Editor (legacy)", "", false},
    {"kate", "Kate", "org.kde.kate.desktop", false},
    {"mousepad", "Mousepad", "mousepad.desktop", false},
    {"geany", "Geany", "geany.desktop", false},
    {"leafpad", "Leafpad", "leafpad.desktop", false},
    {"pluma", "Pluma", "pluma.desktop", false},
    {"emacs", "Emacs", "emacs.desktop", false},
};

constexpr CatalogEntry k_terminal_editor[] = {
    {"nvim", "Neovim", "", true},
    {"vim", "Vim", "", true},
    {"nano", "Nano", "", true},
    {"micro", "Micro", "", true},
    {"helix", "Helix", "", true},
    {"kak", "Kakoune", "", true},
    {"ed", "ed", "", true},
};

// The id and the desktop id may differ: "vivaldi" matches the id, and "vivaldi-stable" matches the
// desktop id without its suffix.
constexpr CatalogEntry k_browser[] = {
    {"firefox", "Firefox", "firefox.desktop", false},
    {"chromium", "Chromium", "chromium.desktop", false},
    {"google-chrome", "Google Chrome", "google-chrome.desktop", false},
    {"google-chrome-stable", "Google Chrome (stable)", "google-chrome-stable.desktop", false},
    {"librewolf", "LibreWolf", "librewolf.desktop", false},
    {"ungoogled-chromium", "Ungoogled Chromium", "ungoogled-chromium.desktop", false},
    {"brave-browser", "Brave", "brave-browser.desktop", false},
    {"vivaldi", "Vivaldi", "vivaldi-stable.desktop", false},
    {"opera", "Opera", "opera.desktop", false},
    {"epiphany", "GNOME Web", "org.gnome.Epiphany.desktop", false},
    {"qutebrowser", "Qutebrowser", "qutebrowser.desktop", false},
    {"falkon", "Falkon", "org.kde.falkon.desktop", false},
    {"midori", "Midori", "midori.desktop", false},
    {"min", "Min", "min.desktop", false},
};

constexpr CatalogEntry k_image_viewer[] = {
    {"imv", "Imv", "imv.desktop", false},
    {"ristretto", "Ristretto", "ristretto.desktop", false},
    {"sxiv", "Sxiv", "sxiv.desktop", false},
    {"feh", "feh", "feh.desktop", false},
    {"gpicview", "GPicView", "gpicview.desktop", false},
    {"loupe", "Loupe", "org.gnome.Loupe.desktop", false},
    {"eog", "Eye of GNOME", "org.gnome.eog.desktop", false},
    {"gwenview", "Gwenview", "org.kde.gwenview.desktop", false},
    {"viewnior", "Viewnior", "viewnior.desktop", false},
    {"pqiv", "Pqiv", "pqiv.desktop", false},
};

constexpr CatalogEntry k_pdf_viewer[] = {
    {"zathura", "Zathura", "org.pwmt.zathura.desktop", false},
    {"evince", "Evince", "org.gnome.Evince.desktop", false},
    {"okular", "Okular", "org.kde.okular.desktop", false},
    {"mupdf", "MuPDF", "mupdf.desktop", false},
    {"qpdfview", "qpdfview", "qpdfview.desktop", false},
    {"llpp", "llpp", "llpp.desktop", false},
    {"xpdf", "xpdf", "xpdf.desktop", false},
};

constexpr CatalogEntry k_video_player[] = {
    {"mpv", "mpv", "mpv.desktop", false},
    {"vlc", "VLC", "org.videolan.VLC.desktop", false},
    {"celluloid", "Celluloid", "io.github.celluloid_player.Celluloid.desktop", false},
    {"totem", "Videos (Totem)", "org.gnome.Totem.desktop", false},
    {"ffplay", "ffplay", "ffplay.desktop", false},
};

// mpv and vlc stand here and among the video players. A lookup searches one category, so the same
// id in two tables does not clash.
constexpr CatalogEntry k_audio_player[] = {
    {"mpv", "mpv", "mpv.desktop", false},
    {"vlc", "VLC", "org.videolan.VLC.desktop", false},
    {"cmus", "cmus", "cmus.desktop", false},
    {"ncspot", "ncspot", "ncspot.desktop", false},
    {"spotify", "Spotify", "spotify.desktop", false},
    {"tauon", "Tauon", "tauon.desktop", false},
    {"amberol", "Amberol", "io.bassi.Amberol.desktop", false},
    {"lollypop", "Lollypop", "org.gnome.Lollypop.desktop", false},
    {"rhythmbox", "Rhythmbox", "org.gnome.Rhythmbox.desktop", false},
    {"strawberry", "Strawberry", "org.kde.strawberry.desktop", false},
    {"audacious", "Audacious", "audacious.desktop", false},
};

constexpr CatalogEntry k_archive[] = {
    {"file-roller", "File Roller", "org.gnome.FileRoller.desktop", false},
    {"ark", "Ark", "org.kde.ark.desktop", false},
    {"xarchiver", "Xarchiver", "xarchiver.desktop", false},
    {"peazip", "PeaZip", "peazip.desktop", false},
    {"engrampa", "Engrampa", "org.mate.engrampa.desktop", false},
};

constexpr CatalogEntry k_launcher[] = {
    {"rofi", "Rofi", "rofi.desktop", false},
    {"wofi", "Wofi", "wofi.desktop", false},
    {"fuzzel", "Fuzzel", "fuzzel.desktop", false},
    {"tofi", "tofi", "tofi.desktop", false},
    {"wmenu", "wmenu", "wmenu.desktop", false},
    {"dmenu", "dmenu", "dmenu.desktop", false},
    {"ulauncher", "Ulauncher", "ulauncher.desktop", false},
    {"albert", "Albert", "albert.desktop", false},
};
// One row of the table that is read while compiling. Its entries member refers to one of the
// arrays above instead of copying it.
struct CategoryInfo {
    std::string_view key;
    std::string_view label_en;
    std::string_view label_pt;
    std::string_view builtin_default;
    std::span<const CatalogEntry> entries;
};

// The rows must stand in the order of the Category values, because the position of a row is used
// as the category's index; a row out of place would give a category the key, labels and programs
// of another. Each built-in default that is not empty is the id of an entry in the same row's
// table, though not always the first: xarchiver is third in its own. The browser row has none, so
// builtin_default returns an empty text for it.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories = {{
    {"terminal", "Terminal", "Terminal", "kitty", k_terminal},
    {"file_manager", "File Manager", "Gerenciador de arquivos", "spf", k_file_manager},
    {"text_editor", "Text Editor", "Editor de texto", "mousepad", k_text_editor},
    {"terminal_editor", "Terminal Editor", "Editor no terminal", "vim", k_terminal_editor},
    {"browser", "Browser", "Navegador", "", k_browser},
    {"image_viewer", "Image Viewer", "Visualizador de imagens", "imv", k_image_viewer},
    {"pdf_viewer", "PDF Viewer", "Visualizador de PDF", "zathura", k_pdf_viewer},
    {"video_player", "Video Player", "Reprodutor de vídeo", "mpv", k_video_player},
    {"audio_player", "Audio Player", "Reprodutor de áudio", "audacious", k_audio_player},
    {"archive", "Archive", "Arquivos compactados", "xarchiver", k_archive},
    {"launcher", "Launcher", "Lançador", "rofi", k_launcher},
}};

// The texts of each category, in this order in the pool.
enum CategoryText : std::size_t { kKey, kLabelEn, kLabelPt, kBuiltinDefault, kCategoryTextCount };

// Lays the rows end to end, so that text t of category i lands at kCategoryTextCount * i + t. With
// four texts a row, the English label (1) of the text editors (i = 2) is at 4 * 2 + 1 = 9.
consteval std::array<std::string_view, kCategoryTextCount * kCategoryCount> category_texts() {
    std::array<std::string_view, kCategoryTextCount * kCategoryCount> texts;
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        const CategoryInfo& info = kCategories[i];
        texts[kCategoryTextCount * i + kKey] = info.key;
        texts[kCategoryTextCount * i + kLabelEn] = info.label_en;
        texts[kCategoryTextCount * i + kLabelPt] = info.label_pt;
        texts[kCategoryTextCount * i + kBuiltinDefault] = info.builtin_default;
    }
    return texts;
}

// The pool's size is a template argument, so the texts are computed twice: once to measure them
// and once to fill the pool.
constexpr auto kCategoryTexts = make_text_pool<pooled_size(category_texts())>(category_texts());

// Must use the same stride and offsets as category_texts, or it would return another category's
// text.
std::string_view category_text(Category category, CategoryText which) {
    return kCategoryTexts[kCategoryTextCount * category_index(category) + which];
}

// Where each category's entries start in the whole catalogue, and where the last one's end.
consteval std::array<std::size_t, kCategoryCount + 1> first_entries() {
    std::array<std::size_t, kCategoryCount + 1> first{};
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        // A running sum: 11 terminals and 16 file managers give 0, 11, 27, so the text editors
        // begin at 27. The one slot beyond the categories lets the last category find its end like
        // the others.
        first[i + 1] = first[i] + kCategories[i].entries.size();
    }
    return first;
}

constexpr std::array<std::size_t, kCategoryCount + 1> kFirstEntry = first_entries();
// The total sizes the arrays below, so a program added to a table needs no count changed by hand.
constexpr std::size_t kEntryCount = kFirstEntry[kCategoryCount];

// The three texts of each entry in turn: id, name, desktop id.
consteval std::array<std::string_view, 3 * kEntryCount> entry_texts() {
    std::array<std::string_view, 3 * kEntryCount> texts;
    // The position runs on across categories, so entry n has its texts at 3n, 3n + 1 and 3n + 2.
    // yazi follows 11 terminals and spf, which makes it entry 12, with its id at 36.
    std::size_t at = 0;
    for (const CategoryInfo& info : kCategories) {
        for (const CatalogEntry& entry : info.entries) {
            texts[at++] = entry.id;
            texts[at++] = entry.name;
            texts[at++] = entry.desktop_id;
        }
    }
    return texts;
}

// Walks the tables in the same order as entry_texts, since all_entries joins texts and flags by
// entry number alone.
consteval std::array<bool, kEntryCount> entry_tui() {
    std::array<bool, kEntryCount> tui{};
    std::size_t at = 0;
    for (const CategoryInfo& info : kCategories) {
        for (const CatalogEntry& entry : info.entries) tui[at++] = entry.tui;
    }
    return tui;
}

constexpr auto kEntryTexts = make_text_pool<pooled_size(entry_texts())>(entry_texts());
constexpr std::array<bool, kEntryCount> kEntryTui = entry_tui();

// The whole catalogue's entries, made at the first call (on the heap, see pooled_views); callers
// keep references to them.
std::span<const CatalogEntry> all_entries() {
    // A local static is initialised once, even when several threads make the first call together.
    // Nothing changes the vector afterwards, so pointers and spans into it stay valid until static
    // objects are destroyed at exit.
    static const std::vector<CatalogEntry> entries = [] {
        std::vector<CatalogEntry> made;
        made.reserve(kEntryCount);
        for (std::size_t i = 0; i < kEntryCount; ++i) {
            made.push_back({kEntryTexts[3 * i], kEntryTexts[3 * i + 1], kEntryTexts[3 * i + 2],
                            kEntryTui[i]});
        }
        return made;
    }();
    return entries;
}

// Equal when only the letters A to Z differ in case; every other byte must match exactly.
bool equals_ascii_folded(std::string_view a, std::string_view b) {
    // Equal sizes let one index walk both texts without running past the end of either.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

constexpr std::string_view kDesktopSuffix = ".desktop";

}  // namespace

std::string_view category_key(Category category) { return category_text(category, kKey); }

// The key must match exactly: "browser" is found, while "Browser" or a key with blanks around it
// gives none.
std::optional<Category> parse_category(std::string_view text) {
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        const auto category = static_cast<Category>(i);
        if (category_key(category) == text) return category;
    }
    return std::nullopt;
}

// Any language other than Portuguese gets the English label.
std::string_view category_label(Category category, Lang lang) {
    return category_text(category, lang == Lang::portuguese ? kLabelPt : kLabelEn);
}

std::string_view builtin_default(Category category) {
    return category_text(category, kBuiltinDefault);
}

std::span<const CatalogEntry> catalog_entries(Category category) {
    const std::size_t index = category_index(category);
    // For the file managers the slice starts at 11 and holds 27 - 11 = 16 entries. It refers to
    // the shared vector, so it outlives this call.
    return all_entries().subspan(kFirstEntry[index], kFirstEntry[index + 1] - kFirstEntry[index]);
}

// The first match in table order wins. The pointer refers to the shared catalogue, so the caller
// must not delete it; it is null for blank text or when nothing matches.
const CatalogEntry* find_catalog_entry(Category category, std::string_view text) {
    const std::string needle = typed_needle(text);
    if (needle.empty()) return nullptr;
    for (const CatalogEntry& entry : catalog_entries(category)) {
        if (needle_designates(needle, entry.id, entry.name, entry.desktop_id)) return &entry;
    }
    return nullptr;
}

// needle_designates relies on this form: it compares the lowered name with the needle as it
// stands, so a needle with capitals or outer blanks would miss the name.
std::string typed_needle(std::string_view text) { return unicode_lower(trim_unicode_space(text)); }

bool needle_designates(std::string_view needle, std::string_view id, std::string_view name,
                       std::string_view desktop_id) {
    // An empty needle would otherwise equal an empty id or name.
    if (needle.empty()) return false;
    if (equals_ascii_folded(id, needle)) return true;
    // Names are lowered by unicode_lower, the same function typed_needle uses, so both sides agree
    // on letters beyond A to Z; ids fold only ASCII letters.
    if (unicode_lower(name) == needle) return true;
    if (desktop_id.empty()) return false;
    if (equals_ascii_folded(desktop_id, needle)) return true;
    // The suffix may be left out: "org.kde.ark" has 11 characters and "org.kde.ark.desktop" has 11
    // + 8 = 19. The size test comes first so that the needle has to cover everything before the
    // suffix; "ark" alone does not match here, as 3 + 8 is not 19.
    return desktop_id.size() == needle.size() + kDesktopSuffix.size() &&
           desktop_id.ends_with(kDesktopSuffix) &&
           equals_ascii_folded(desktop_id.substr(0, needle.size()), needle);
}

}  // namespace vorlen
