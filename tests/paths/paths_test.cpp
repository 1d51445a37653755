/*
 * Checks how the folder functions turn environment variables into path strings. The join_path
 * cases need no environment. The other tests run in a fixture that clears the folder variables and
 * sets HOME, then change some variables and compare the returned strings exactly. No test here
 * creates a folder, because the results are compared as text and the paths need not exist. The
 * environment is read again at each call, so a test may change a variable half way through and
 * expect the next call to follow it.
 */
#include "paths/paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;

// Starts every test from an environment with HOME=/home/user and no other folder variable.
class PathsTest : public ::testing::Test {
  protected:
    // A desktop session may export XDG variables of its own. Left in place, they would replace the
    // values derived from HOME that the tests spell out.
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "VORLEN_CONFIG_HOME", "XDG_STATE_HOME",
                                 "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"}) {
            env_.unset(name);
        }
        env_.set("HOME", "/home/user");
    }
    // gtest builds a new fixture object for each test, so SetUp runs again and no test depends on
    // the values an earlier one left.
    EnvGuard env_;
};

TEST(JoinPath, OneSlashBetweenParts) {
    struct Case {
        std::string base, component, expected;
    };
    // A base of "/" already ends in the separator, so "tmp" gives "/tmp" and not "//tmp". An empty
    // base adds no slash, which would turn a relative name into an absolute path. A ".." in the
    // base is kept, not resolved.
    const std::vector<Case> cases = {
        {"/home/user", ".config", "/home/user/.config"},
        {"/cfg/", "vorlen", "/cfg/vorlen"},
        {"/", "tmp", "/tmp"},
        {"", "vorlen", "vorlen"},
        // Only one trailing slash is looked at; the rest of the value is kept as it stands.
        {"/a//", "b", "/a//b"},
        {"relative/../x", "y", "relative/../x/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("base '" + c.base + "' + '" + c.component + "'");
        EXPECT_EQ(join_path(c.base, c.component), c.expected);
    }
}

TEST_F(PathsTest, WorkedValuesFromHomeAlone) {
    EXPECT_EQ(home_dir(), "/home/user");
    EXPECT_EQ(config_home(), "/home/user/.config");
    EXPECT_EQ(app_config_dir(), "/home/user/.config/vorlen");
    EXPECT_EQ(defaults_json_path(), "/home/user/.config/vorlen/defaults.json");
    EXPECT_EQ(state_app_dir(), "/home/user/.local/state/vorlen");
    EXPECT_EQ(data_home_applications(), "/home/user/.local/share/applications");
    // The system folders do not depend on HOME. Vector equality compares position too, so
    // /usr/local/share has to come before /usr/share.
    EXPECT_EQ(data_dirs_applications(), (std::vector<std::string>{"/usr/local/share/applications",
                                                                  "/usr/share/applications"}));
    EXPECT_EQ(cache_home(), "/home/user/.cache");
}

TEST_F(PathsTest, XdgVariablesReplaceTheHomeDefaults) {
    env_.set("XDG_CONFIG_HOME", "/cfg/");
    env_.set("XDG_STATE_HOME", "/st");
    env_.set("XDG_DATA_HOME", "/data");
    env_.set("XDG_CACHE_HOME", "/cache/");
    // config_home hands the variable back as written, slash included, while app_config_dir joins
    // onto it: "/cfg/" and "vorlen" give "/cfg/vorlen" with one slash.
    EXPECT_EQ(config_home(), "/cfg/");
    EXPECT_EQ(app_config_dir(), "/cfg/vorlen");
    EXPECT_EQ(state_app_dir(), "/st/vorlen");
    EXPECT_EQ(data_home_applications(), "/data/applications");
    EXPECT_EQ(cache_home(), "/cache/");
}

TEST_F(PathsTest, EmptyXdgVariablesCountAsUnset) {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                             "XDG_CACHE_HOME"}) {
        // Set but empty is not the same as unset: getenv returns an empty text, not null. A null
        // check alone would pass "" on to join_path and give the relative path "vorlen".
        env_.set(name, "");
    }
    EXPECT_EQ(config_home(), "/home/user/.config");
    EXPECT_EQ(app_config_dir(), "/home/user/.config/vorlen");
    EXPECT_EQ(state_app_dir(), "/home/user/.local/state/vorlen");
    EXPECT_EQ(data_home_applications(), "/home/user/.local/share/applications");
    EXPECT_EQ(data_dirs_applications(), (std::vector<std::string>{"/usr/local/share/applications",
                                                                  "/usr/share/applications"}));
    EXPECT_EQ(cache_home(), "/home/user/.cache");
}

TEST_F(PathsTest, VorlenConfigHomeMovesOnlyTheSettingsFolder) {
    // Both variables are set so that the order of precedence shows: app_config_dir takes the
    // second, config_home still answers with the first.
    env_.set("XDG_CONFIG_HOME", "/cfg");
    env_.set("VORLEN_CONFIG_HOME", "/opt/conf");
    EXPECT_EQ(app_config_dir(), "/opt/conf/vorlen");
    EXPECT_EQ(defaults_json_path(), "/opt/conf/vorlen/defaults.json");
    // mimeapps.list stays in the user configuration folder.
    EXPECT_EQ(config_home(), "/cfg");
    EXPECT_EQ(state_app_dir(), "/home/user/.local/state/vorlen");
    EXPECT_EQ(cache_home(), "/home/user/.cache");
}

TEST_F(PathsTest, VorlenConfigHomeCountsEvenWhenEmpty) {
    env_.set("VORLEN_CONFIG_HOME", "");
    // Unlike the XDG variables, this one applies as soon as it is set. The empty base joined with
    // "vorlen" gives a relative path, which depends on the working directory of the process.
    EXPECT_EQ(app_config_dir(), "vorlen");
    env_.set("XDG_CONFIG_HOME", "");
    // With this one gone the lookup moves on to XDG_CONFIG_HOME, which is empty and so counts as
    // unset, and ends at HOME.
    env_.unset("VORLEN_CONFIG_HOME");
    EXPECT_EQ(app_config_dir(), "/home/user/.config/vorlen");
}

TEST_F(PathsTest, DataDirsAreSplitAtColons) {
    struct Case {
        std::string value;
        std::vector<std::string> expected;
    };
    // Empty pieces between colons are dropped, and the two system defaults come back when no piece
    // is left, as for ":" and ":::". Order and repeats are kept: "/usr/share:/usr/share" yields
    // the same folder twice.
    const std::vector<Case> cases = {
        {":/opt/share::/usr/share", {"/opt/share/applications", "/usr/share/applications"}},
        {":", {"/usr/local/share/applications", "/usr/share/applications"}},
        {":::", {"/usr/local/share/applications", "/usr/share/applications"}},
        {"/usr/share:/usr/share", {"/usr/share/applications", "/usr/share/applications"}},
        {"/one/", {"/one/applications"}},
        {"/b:/a:", {"/b/applications", "/a/applications"}},
        {"/home/user/.local/share", {"/home/user/.local/share/applications"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_DIRS='" + c.value + "'");
        env_.set("XDG_DATA_DIRS", c.value);
        EXPECT_EQ(data_dirs_applications(), c.expected);
    }
}

TEST_F(PathsTest, MissingHomeFallsBackToTheUserDatabase) {
    // The expectation is worked out from the running user's entry, so the test also passes where
    // the user id has no entry and "/tmp" is the answer. getpwuid may reuse its storage on a later
    // call, so the text is copied into a string before home_dir runs.
    const passwd* entry = getpwuid(getuid());
    const std::string expected_home =
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0' ? entry->pw_dir
                                                                                 : "/tmp";
    {
        env_.unset("HOME");
        EXPECT_EQ(home_dir(), expected_home);
        EXPECT_EQ(config_home(), join_path(expected_home, ".config"));
        EXPECT_EQ(defaults_json_path(), join_path(expected_home, ".config/vorlen/defaults.json"));
        EXPECT_EQ(state_app_dir(), join_path(expected_home, ".local/state/vorlen"));
    }
}

TEST_F(PathsTest, ValuesAreUsedByteForByteAndReadOnEveryCall) {
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, and the rest holds a space, ".." and "~".
    // Decoding, normalising or tilde expansion would each change the result.
    const std::string odd = "/h\xff\xfe/x y/../~";
    env_.set("XDG_CONFIG_HOME", odd);
    EXPECT_EQ(config_home(), odd);
    EXPECT_EQ(app_config_dir(), odd + "/vorlen");
    env_.set("XDG_CONFIG_HOME", "/changed");
    // A value remembered from the first call would still give the old folder here.
    EXPECT_EQ(app_config_dir(), "/changed/vorlen");
    env_.set("HOME", "/other");
    EXPECT_EQ(cache_home(), "/other/.cache");
}

TEST_F(PathsTest, DataFoldersWithoutTheApplicationsComponent) {
    // A field without a value leaves its variable unset, while "" sets it to the empty text. Both
    // have to lead to the defaults, so the rows keep them apart.
    struct Case {
        std::string name;
        std::optional<std::string> data_home, data_dirs;
        std::string expected_home;
        std::vector<std::string> expected_dirs;
    };
    const std::vector<std::string> system = {"/usr/local/share", "/usr/share"};
    // The last row shows that trailing slashes survive in the plain folders: "/data/" stays
    // "/data/" and loses its doubled slash only when "applications" is joined on.
    const std::vector<Case> cases = {
        {"unset", std::nullopt, std::nullopt, "/home/user/.local/share", system},
        {"empty", "", "", "/home/user/.local/share", system},
        {"only colons", std::nullopt, ":::", "/home/user/.local/share", system},
        {"set", "/data/", ":/opt/share::/usr/share/", "/data/", {"/opt/share", "/usr/share/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.data_home) env_.set("XDG_DATA_HOME", *c.data_home);
        if (c.data_dirs) env_.set("XDG_DATA_DIRS", *c.data_dirs);
        EXPECT_EQ(data_home(), c.expected_home);
        EXPECT_EQ(data_dirs(), c.expected_dirs);
        // The applications folders are these with "applications" joined on.
        EXPECT_EQ(data_home_applications(), join_path(c.expected_home, "applications"));
        // A row without a value does not touch its variable, so it would otherwise inherit the
        // setting of the row before.
        env_.unset("XDG_DATA_HOME");
        env_.unset("XDG_DATA_DIRS");
    }
}

}  // namespace
}  // namespace vorlen
