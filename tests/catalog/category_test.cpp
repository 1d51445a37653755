/*
 * Pins the catalogue of programs by category: the text forms of a category, the number and shape
 * of its entries, its default, and how a typed text finds an entry. Several tests walk
 * kAllCategories, so a new category is covered at once but also needs its row count. Entries are
 * reached by position through catalog_entries or by text through find_catalog_entry, and both must
 * lead to the same objects.
 */
#include "catalog/category.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorlen {
namespace {

TEST(Catalog, KeysParseOnlyWhenExact) {
    for (Category category : kAllCategories) {
        EXPECT_EQ(parse_category(category_key(category)), category);
    }
    // Near misses in case, blanks, length and separator. Finding an entry by text forgives case
    // and outer blanks; parsing a key does not.
    for (const char* word : {"Terminal", " terminal", "terminal ", "term", "0", "", "file-manager",
                             "File Manager"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(parse_category(word), std::nullopt);
    }
}

TEST(Catalog, KeyListJoinsKeysInOrder) {
    std::string joined;
    for (Category category : kAllCategories) {
        // The separator goes in before each key but the first, so the list neither starts nor ends
        // with a comma.
        if (!joined.empty()) joined += ", ";
        joined += category_key(category);
    }
    EXPECT_EQ(joined, kCategoryKeyList);
}

TEST(Catalog, LabelsInBothLanguages) {
    EXPECT_EQ(category_label(Category::file_manager, Lang::portuguese), "Gerenciador de arquivos");
    EXPECT_EQ(category_label(Category::video_player, Lang::portuguese), "Reprodutor de vídeo");
    EXPECT_EQ(category_label(Category::launcher, Lang::portuguese), "Lançador");
    EXPECT_EQ(category_label(Category::pdf_viewer, Lang::english), "PDF Viewer");
}

TEST(Catalog, RowCountsAndInvariants) {
    // Indexed by category_index, so the numbers stand in that order and each category must have
    // one: the lookup below does not check its range.
    const std::size_t expected_rows[] = {11, 16, 12, 7, 14, 10, 7, 5, 11, 5, 8};
    for (Category category : kAllCategories) {
        SCOPED_TRACE(std::string(category_key(category)));
        const auto entries = catalog_entries(category);
        EXPECT_EQ(entries.size(), expected_rows[category_index(category)]);
        // A new set for each category: an id may occur in two categories, as vlc does, but not
        // twice in one.
        std::set<std::string_view> ids;
        for (const CatalogEntry& entry : entries) {
            EXPECT_TRUE(ids.insert(entry.id).second) << "duplicate id " << entry.id;
            // Terminal programs never carry a desktop id; gnome-text-editor is the one
            // graphical program without one.
            if (entry.tui) {
                EXPECT_TRUE(entry.desktop_id.empty()) << entry.id;
            }
            if (entry.desktop_id.empty() && !entry.tui) {
                EXPECT_EQ(entry.id, "gnome-text-editor");
            }
        }
    }
}

TEST(Catalog, BuiltinDefaultsAreOwnEntries) {
    // The browser has no built-in default, so its empty text is checked here and the loop leaves
    // it out.
    EXPECT_EQ(builtin_default(Category::browser), "");
    for (Category category : kAllCategories) {
        if (category == Category::browser) continue;
        SCOPED_TRACE(std::string(category_key(category)));
        const std::string_view id = builtin_default(category);
        ASSERT_FALSE(id.empty());
        bool found = false;
        for (const CatalogEntry& entry : catalog_entries(category)) found = found || entry.id == id;
        EXPECT_TRUE(found);
    }
}

TEST(Catalog, NotableEntriesAsStored) {
    const CatalogEntry* kitty = find_catalog_entry(Category::terminal, "kitty");
    ASSERT_NE(kitty, nullptr);
    EXPECT_EQ(kitty->desktop_id, "org.kitt.humans.kitty.desktop");
    const CatalogEntry* vivaldi = find_catalog_entry(Category::browser, "vivaldi");
    ASSERT_NE(vivaldi, nullptr);
    EXPECT_EQ(vivaldi->desktop_id, "vivaldi-stable.desktop");
    // Positions count from zero, so this is the eleventh row; a row inserted above it breaks the
    // check even if the entry itself is unchanged.
    EXPECT_EQ(catalog_entries(Category::audio_player)[10].name, "Audacious");
    EXPECT_EQ(catalog_entries(Category::video_player)[3].name, "Videos (Totem)");
}

struct LookupCase {
    Category category;
    const char* text;
    const char* expected_id;  // nullptr: none
};

TEST(Catalog, FindCatalogEntry) {
    // A text can match an entry's id, name or desktop id, the last with or without its .desktop
    // ending, once outer blanks are trimmed and case is ignored. Part of a desktop id is not
    // enough: kitty.desktop finds nothing, as kitty is stored with org.kitt.humans.kitty.desktop.
    // The no-break space literal is split before firefox because the f would otherwise be read as
    // part of the hex escape.
    const LookupCase cases[] = {
        {Category::browser, "  Firefox\t", "firefox"},
        {Category::browser, "FIREFOX", "firefox"},
        {Category::file_manager, "SuperFile", "spf"},
        {Category::file_manager, "spf", "spf"},
        {Category::file_manager, "Midnight Commander", "mc"},
        {Category::terminal, "org.alacritty.alacritty", "alacritty"},
        {Category::terminal, "ORG.ALACRITTY.ALACRITTY.DESKTOP", "alacritty"},
        {Category::terminal, "org.alacritty.Alacritty.desktop", "alacritty"},
        {Category::terminal, "kitty.desktop", nullptr},
        {Category::text_editor, "gnome text editor", "gedit"},
        {Category::text_editor, "GNOME TEXT EDITOR", "gedit"},
        {Category::text_editor, "gnome-text-editor", "gnome-text-editor"},
        {Category::text_editor, "org.gnome.TextEditor", "gedit"},
        {Category::text_editor, "GNOME Text Editor (legacy)", "gnome-text-editor"},
        {Category::browser, "vivaldi-stable", "vivaldi"},
        {Category::browser, "Google Chrome (stable)", "google-chrome-stable"},
        {Category::browser, "kitty", nullptr},
        {Category::video_player, "Videos (Totem)", "totem"},
        // U+00A0 and U+2003 are white space too.
        {Category::browser, "\xC2\xA0" "firefox\xE2\x80\x83", "firefox"},
        {Category::browser, "", nullptr},
        {Category::browser, " \t\n", nullptr},
        {Category::terminal, "\xE2\x80\x83", nullptr},
        // Invalid UTF-8 never matches and never crashes.
        {Category::terminal, "kit\xFFty", nullptr},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(category_key(c.category)) + " / " + c.text);
        const CatalogEntry* entry = find_catalog_entry(c.category, c.text);
        if (c.expected_id == nullptr) {
            // The message is evaluated only when the expectation fails, and entry is not null
            // then.
            EXPECT_EQ(entry, nullptr) << entry->id;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the entry.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->id, c.expected_id);
        }
    }
}

TEST(Catalog, SameProgramInTwoCategoriesGivesTheAskedCategorysEntry) {
    const CatalogEntry* video = find_catalog_entry(Category::video_player, "vlc");
    const CatalogEntry* audio = find_catalog_entry(Category::audio_player, "VLC");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    // Compares addresses, as equal ids would not show which category's row came back.
    EXPECT_NE(video, audio);
    EXPECT_EQ(audio, &catalog_entries(Category::audio_player)[1]);
}

TEST(Catalog, AllCategoriesNoneForEmpty) {
    for (Category category : kAllCategories) {
        EXPECT_EQ(find_catalog_entry(category, ""), nullptr);
        EXPECT_EQ(find_catalog_entry(category, "   "), nullptr);
    }
}

}  // namespace
}  // namespace vorlen
