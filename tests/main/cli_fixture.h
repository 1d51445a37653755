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

    // An executable file of that name on PATH.
    void add_program(std::string_view name, std::string_view script = "#!/bin/sh\nexit 0\n") const;

    // A stand-in for an outside command: appends "name [arg1] [arg2]..." as one line to the log,
    // then exits with the status.
    void add_logging_program(std::string_view name, int status = 0) const;
    std::string command_log() const;

    // A desktop entry of type Application in the user's applications folder, or in the system's.
    void add_desktop_entry(std::string_view file, std::string_view name, std::string_view exec,
                           bool system = false) const;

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
