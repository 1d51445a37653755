#pragma once
// A sandboxed desktop for asking the desktop's own tools (GLib's gio and xdg-utils' xdg-mime)
// what they open: every XDG folder in a temporary folder, stand-ins for the programs on PATH.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/process_support.h"
#include "test_support.h"

namespace vorlen::testing {

class RealClients : public ::testing::Test {
  protected:
    void SetUp() override;

    // An executable stand-in, so that GLib does not hide an entry whose program is missing.
    void program(const std::string& name) const;
    // data/applications/FILE: an application entry that declares the browser's types.
    void desktop(const std::string& file, const std::string& name, const std::string& exec) const;

    // The environment of every process the test starts: the folders, PATH, the desktop names.
    std::vector<std::string> environment() const;
    ProcessResult run(std::vector<std::string> argv) const;

    // What a tool prints, trimmed of the final newline; the test fails when it does not run.
    std::string ask(std::vector<std::string> argv) const;
    // The desktop id gio names as the default, or "" when it names none.
    std::string gio_default(const std::string& mime_type) const;
    std::string xdg_mime_default(const std::string& mime_type) const;

    // `vorlen-default-apps set CATEGORY APP`, which must succeed.
    ProcessResult set(const std::string& category, const std::string& app) const;

    TempDir temp_;
    std::string current_desktop_;  // XDG_CURRENT_DESKTOP, unset when empty
};

}  // namespace vorlen::testing
