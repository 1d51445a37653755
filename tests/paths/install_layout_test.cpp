// Where the program looks for its module and stylesheets: the build folder while developing,
// otherwise folders relative to its own, or folders fixed when configuring.

#include "paths/install_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace vorlen::testing {
namespace {

// Each call returns a new layout whose fixed folders are left unset, so a test can change its copy
// freely. The "from bin" folders are relative to the program's own folder:
// "../share/vorlen-default-apps" seen from "/usr/bin" is "/usr/share/vorlen-default-apps".
InstallLayout debian_like_layout() {
    InstallLayout layout;
    layout.build_folder = "/src/build";
    layout.source_resources = "/src/resources";
    layout.module_folders_from_bin = {"../lib/x86_64-linux-gnu/vorlen-default-apps",
                                      "../lib/vorlen-default-apps"};
    layout.resources_folder_from_bin = "../share/vorlen-default-apps";
    layout.configured_resources_folder = "/usr/share/vorlen-default-apps";
    return layout;
}

// The rows pin an order of precedence. The build folder comes first, then a folder fixed when
// configuring, then the folders relative to the program. With no program folder and nothing fixed,
// there is no module folder at all, while the resources fall back to configured_resources_folder.
TEST(InstallLayout, FoldersChosenByWhereTheProgramRuns) {
    struct Case {
        const char* name;
        std::optional<std::string> program_folder;
        bool from_build_folder;
        // An empty string here means that nothing was fixed when configuring.
        std::string fixed_module;
        std::string fixed_resources;
        std::vector<std::string> modules;
        std::string resources;
    };
    // Expected paths are written with ".." already resolved, since the results are compared as
    // text. For a program at "/", ".." stays at the root, so "../lib/vorlen-default-apps" becomes
    // "/lib/vorlen-default-apps".
    const std::vector<Case> cases = {
        {"installed under /usr",
         "/usr/bin",
         false,
         "",
         "",
         {"/usr/lib/x86_64-linux-gnu/vorlen-default-apps", "/usr/lib/vorlen-default-apps"},
         "/usr/share/vorlen-default-apps"},
        {"any prefix, DESTDIR included",
         "/tmp/stage/opt/v 1/bin",
         false,
         "",
         "",
         {"/tmp/stage/opt/v 1/lib/x86_64-linux-gnu/vorlen-default-apps",
          "/tmp/stage/opt/v 1/lib/vorlen-default-apps"},
         "/tmp/stage/opt/v 1/share/vorlen-default-apps"},
        {"program at the root",
         "/",
         false,
         "",
         "",
         {"/lib/x86_64-linux-gnu/vorlen-default-apps", "/lib/vorlen-default-apps"},
         "/share/vorlen-default-apps"},
        {"build folder", "/src/build", true, "", "", {"/src/build"}, "/src/resources"},
        {"build folder wins over fixed folders",
         "/src/build",
         true,
         "/usr/libexec/v",
         "/etc/v",
         {"/src/build"},
         "/src/resources"},
        {"fixed when configuring",
         "/usr/bin",
         false,
         "/usr/libexec/v",
         "/usr/share/v/styles",
         {"/usr/libexec/v"},
         "/usr/share/v/styles"},
        {"no program folder", std::nullopt, false, "", "", {}, "/usr/share/vorlen-default-apps"},
        {"no program folder, fixed",
         std::nullopt,
         false,
         "/usr/libexec/v",
         "/etc/v",
         {"/usr/libexec/v"},
         "/etc/v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each row keeps the fixed folders of one row out of the next.
        InstallLayout layout = debian_like_layout();
        layout.fixed_module_folder = c.fixed_module;
        layout.fixed_resources_folder = c.fixed_resources;
        EXPECT_EQ(module_folders(layout, c.program_folder, c.from_build_folder), c.modules);
        EXPECT_EQ(resources_folder(layout, c.program_folder, c.from_build_folder), c.resources);
    }
}

// The first two entries differ only by "/./" and both come out as
// "/opt/v/lib/vorlen-default-apps". Three entries therefore give two folders, in the order of
// their first appearance.
TEST(InstallLayout, RelativeFoldersThatMeetAreTriedOnce) {
    InstallLayout layout = debian_like_layout();
    layout.module_folders_from_bin = {"../lib/vorlen-default-apps", "../lib/./vorlen-default-apps",
                                      "../lib64/vorlen-default-apps"};
    EXPECT_EQ(module_folders(layout, "/opt/v/bin", false),
              (std::vector<std::string>{"/opt/v/lib/vorlen-default-apps",
                                        "/opt/v/lib64/vorlen-default-apps"}));
}

TEST(InstallLayout, SameFolderFollowsLinksAndNeedsFolders) {
    TempDir temp;
    std::filesystem::create_directories(temp.file("real/build"));
    std::filesystem::create_directory_symlink(temp.file("real"), temp.file("link"));
    temp.write("real/file", "x");
    // The two texts differ, so only a comparison that resolves the link can find them equal.
    EXPECT_TRUE(same_folder(temp.file("real/build"), temp.file("link/build")));
    EXPECT_TRUE(same_folder(temp.file("real/build"), temp.file("real/build/")));
    EXPECT_FALSE(same_folder(temp.file("real"), temp.file("real/build")));
    // A path equal to itself is not enough: a regular file, a missing path and an empty one each
    // answer false.
    EXPECT_FALSE(same_folder(temp.file("real/file"), temp.file("real/file")));
    EXPECT_FALSE(same_folder(temp.file("missing"), temp.file("missing")));
    EXPECT_FALSE(same_folder("", ""));
}

// The tests run from the build folder, so this process is a program in the build folder: it
// must take the module from there and the stylesheets from the source tree.
TEST(InstallLayout, TheBuiltLayoutRecognisesTheBuildFolder) {
    const std::string build = std::filesystem::path(VORLEN_BINARY).parent_path().string();
    const std::optional<std::string> folder = program_folder();
    // An assertion, not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(same_folder(*folder, build)) << *folder;
    // Exactly one folder: the build folder replaces the relative candidates and is not merely put
    // before them. The assertion also guards front(), which needs a non-empty list.
    ASSERT_EQ(selector_module_folders().size(), 1u);
    EXPECT_TRUE(same_folder(selector_module_folders().front(), build));
    EXPECT_EQ(built_in_resources_folder(), VORLEN_RESOURCES_DIR);

    const InstallLayout& layout = built_layout();
    EXPECT_TRUE(same_folder(layout.build_folder, build));
    EXPECT_FALSE(layout.module_folders_from_bin.empty());
    EXPECT_TRUE(std::filesystem::exists(layout.source_resources + "/themes"));
}

}  // namespace
}  // namespace vorlen::testing
