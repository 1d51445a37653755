// The selector's model offers the installed programs beyond the catalogue, named in the user's
// language, and Apply writes them as it writes catalogue programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/debian_entries.h"
#include "gui/selector_app.h"
#include "test_support.h"
#include "theme/theme.h"

namespace vorlen {
namespace {

// Lays out a throwaway home, data folders and environment, creates the selector's model from them,
// and compares the rows of three categories with full expected lists. It then puts two picks into
// the pending slots, applies them, and reads mimeapps.list back from the temporary configuration
// folder. The fixture's SetUp runs before the test body, so folders and variables are in place
// when the model is created.
std::size_t idx(Category category) { return category_index(category); }

// Debian's Atril, Haruna and XTerm and a flatpak Brave in the system's folder, outside stand-ins
// on PATH, and a theme from the built-in resources.
class SelectorOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set("HOME", tmp_.file("home"));
        env_.set("XDG_CONFIG_HOME", tmp_.file("home/.config"));
        env_.set("XDG_STATE_HOME", tmp_.file("home/.local/state"));
        env_.set("XDG_DATA_HOME", tmp_.file("home/.local/share"));
        env_.set("XDG_DATA_DIRS", tmp_.file("system/share"));
        env_.set("XDG_CACHE_HOME", tmp_.file("home/.cache"));
        env_.set("PATH", tmp_.file("bin"));
        env_.unset("VORLEN_CONFIG_HOME");
        // These three outrank LANG in the usual locale lookup, so a value inherited from the host
        // could override the Portuguese set below.
        env_.unset("LC_ALL");
        env_.unset("LC_MESSAGES");
        env_.unset("LANGUAGE");
        env_.set("LANG", "pt_BR.UTF-8");
        for (const char* name : {"xdg-settings", "hyprctl", "notify-send", "atril"}) {
            tmp_.write_executable(std::string("bin/") + name, "#!/bin/sh\nexit 0\n");
        }
        for (const testing::ShippedEntry* entry :
             {&testing::shipped::atril, &testing::shipped::haruna, &testing::shipped::xterm,
              &testing::shipped::brave_flatpak}) {
            tmp_.write("system/share/applications/" + std::string(entry->file), entry->text);
        }
    }

    SelectorApp make_app() const {
        return SelectorApp::create(load_theme(tmp_.file("no-system-theme"), VORLEN_RESOURCES_DIR));
    }

    testing::TempDir tmp_;
    testing::EnvGuard env_;
};

TEST_F(SelectorOptions, OffersThemInTheLanguageAndAppliesThem) {
    SelectorApp app = make_app();
    // Comparing whole lists also fixes the order and rules out extra rows: installed programs
    // first, then the default, listed although no zathura is set up here.
    EXPECT_EQ(app.options[idx(Category::pdf_viewer)],
              (std::vector<OptionRow>{{"atril", "Visualizador de Documentos Atril (atril)"},
                                      {"brave", "Brave Web Browser (brave)"},
                                      {"zathura", "zathura \u2014 padr\u00E3o Vorlen"}}));
    EXPECT_EQ(app.options[idx(Category::video_player)],
              (std::vector<OptionRow>{{"haruna", "Leitor Multim\u00E9dia Haruna (haruna)"},
                                      {"mpv", "mpv \u2014 padr\u00E3o Vorlen"}}));
    EXPECT_EQ(app.options[idx(Category::terminal)],
              (std::vector<OptionRow>{{"xterm", "XTerm (xterm)"},
                                      {"kitty", "kitty \u2014 padr\u00E3o Vorlen"}}));

    // A pending slot takes the row's first string, the id, not its label.
    app.pending[idx(Category::pdf_viewer)] = "atril";
    app.pending[idx(Category::browser)] = "brave";
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    const std::string written =
        testing::read_file(tmp_.file("home/.config/mimeapps.list")).value_or("");
    // The leading newline ties the match to a line's start, and the trailing one rules out further
    // programs after atril.
    EXPECT_NE(written.find("\napplication/pdf=atril.desktop;\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nx-scheme-handler/https=com.brave.Browser.desktop;\n"),
              std::string::npos)
        << written;
}

}  // namespace
}  // namespace vorlen
