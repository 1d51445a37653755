#pragma once
// A fixture for running the command line in process: a fresh home with every folder variable,
// PATH and the language pointed into it, and the expected help texts.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace vorlen::testing {

struct CliOutput {
    int status = -1;
    std::string out;
    std::string err;
};

enum class TestLang { english, portuguese };

class CliFixture : public ::testing::Test {
  protected:
    CliFixture();

    // Runs the dispatcher with the words after the program path.
    CliOutput run(const std::vector<std::string>& args,
                  std::string_view invoked = "vorlen-default-apps");

    // LANG=en_US.UTF-8 or LANG=pt_BR.UTF-8 (the other locale variables stay unset).
    void use_lang(TestLang lang);

    std::string home() const { return temp_.file("home"); }
    // Where defaults.json lives with no XDG_CONFIG_HOME / VORLEN_CONFIG_HOME.
    std::string defaults_path() const { return home() + "/.config/vorlen/defaults.json"; }
    void save_defaults(std::string_view json) const {
        temp_.write("home/.config/vorlen/defaults.json", json);
    }

    TempDir temp_;
    EnvGuard env_;
};

// The usage part of the help as the user sees it.
std::string expected_short_help(TestLang lang, std::string_view invoked);

// The full help: the usage part and the note naming the saved defaults file.
std::string expected_full_help(TestLang lang, std::string_view invoked,
                               std::string_view defaults_path);

const char* lang_name(TestLang lang);

}  // namespace vorlen::testing
