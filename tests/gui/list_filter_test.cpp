// The filter of an open list as a pure function: folding and matching.

#include "gui/list_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/selector_app.h"

namespace vorlen {
namespace {

TEST(ListFilter, FoldingLowerCasesFullyAndDropsAccents) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GNOME Text Editor", "gnome text editor"},
        {"Éditeur", "editeur"},
        {"Алакритти", "алакритти"},
        {"Ὀδυσσεύς", "οδυσσευς"},         // breathing and accent go
        {"\xC4\xB0stanbul", "istanbul"},  // İ lower-cases to i and a dot above, which goes
        {"Straße", "straße"},             // ß stays: lower-casing keeps it
        {"e\xCC\x81", "e"},               // a decomposed accent goes too
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fold_for_filter(c.in), c.out);
    }
}

TEST(ListFilter, TypedTextIsFoundInTheNameTheIdOrTheDesktopId) {
    const auto row = [](const char* id, const char* label, const char* name,
                        const char* desktop_id) {
        return OptionRow{.id = id, .label = label, .name = name, .desktop_id = desktop_id};
    };
    const std::vector<OptionRow> options = {
        row("", "xdg (system default: Chromium)", "xdg (system default: Chromium)", ""),
        row("alacritty", "Алакритти (alacritty)", "Алакритти", "Alacritty.desktop"),
        row("gedit", "Éditeur de texte (gedit) — in use", "Éditeur de texte",
            "org.gnome.gedit.desktop"),
        row("eog", "Eye of GNOME (eog)", "Eye of GNOME", "org.gnome.eog.desktop"),
        row("imv", "imv — Vorlen default", "imv", "imv.desktop"),
    };
    struct Case {
        const char* typed;
        std::vector<std::size_t> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"eye", {3}},  // ASCII, another case
        {"EYE OF", {3}},
        {"а", {1}},  // Cyrillic small a finds the capital А
        {"АЛАК", {1}},
        {"éd", {2}},  // é finds É; accents do not count ...
        {"editeur", {2}},
        {"ÉDITÉUR", {2}},       // ... on either side
        {"alacr", {1}},         // the id
        {"org.gnome", {2, 3}},  // the desktop id
        {"eog.desktop", {3}},
        {"XDG", {0}},            // the system-default row by its own text
        {"in use", {}},          // the marks of a label are not searched
        {"default", {0}},        // only the system-default row's own text holds it
        {"zzz", {}},             // no match
        {"o", {0, 1, 2, 3, 4}},  // a letter of every desktop id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(matching_rows(c.typed, options), c.rows);
        for (std::size_t row = 0; row < options.size(); ++row) {
            const bool expected = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            EXPECT_EQ(option_matches(c.typed, options[row]), expected) << row;
        }
    }
}

}  // namespace
}  // namespace vorlen
