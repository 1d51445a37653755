// `show` loads the window from a module: in the build folder beside the program, once installed
// from the library folder relative to the program. Without it, it fails cleanly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "main/process_support.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

constexpr const char* kModule = "vorlen-default-apps-selector.so";

std::string build_folder() { return std::filesystem::path(VORLEN_BINARY).parent_path().string(); }

// A copy of the program at temp/relpath.
std::string copy_program(const TempDir& temp, const std::string& relpath) {
    const std::string copy = temp.file(relpath);
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(VORLEN_BINARY, copy);
    return copy;
}

// `show` on a display nobody answers: once the module is loaded, the window fails to open.
ProcessResult run_show(const std::string& program, const TempDir& temp) {
    ProcessSpec launch;
    launch.program = program;
    launch.env = {"HOME=" + temp.file("home"), "PATH=/usr/bin:/bin", "DISPLAY=:vorlen-none",
                  "LANG=C.UTF-8"};
    launch.argv = {program, "show"};
    return run_process(launch);
}

constexpr const char* kNotFound =
    "vorlen-default-apps: GUI error: cannot find the selector module "
    "vorlen-default-apps-selector.so\n";

TEST(SelectorModule, MissingModuleIsAGuiErrorWithStatusOne) {
    TempDir temp;
    // Neither beside a copied program nor in the folders of a layout it is not installed in.
    const std::string program = copy_program(temp, "bin/vorlen-default-apps");
    std::filesystem::copy_file(build_folder() + "/" + kModule,
                               temp.file(std::string("bin/") + kModule));
    std::filesystem::create_directories(temp.file("lib/other/vorlen-default-apps"));
    std::filesystem::copy_file(build_folder() + "/" + kModule,
                               temp.file(std::string("lib/other/vorlen-default-apps/") + kModule));
    const ProcessResult result = run_show(program, temp);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kNotFound);
}

TEST(SelectorModule, BrokenModuleIsAGuiErrorWithStatusOne) {
    TempDir temp;
    const std::string program = copy_program(temp, "bin/vorlen-default-apps");
    temp.write(std::string("lib/vorlen-default-apps/") + kModule, "not a shared object");
    const ProcessResult result = run_show(program, temp);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(
        result.err.starts_with("vorlen-default-apps: GUI error: cannot load the selector: "))
        << result.err;
}

// A relocated tree: the module is found in the plain or the multiarch library folder beside
// bin/, wherever the tree lies. The window then fails on the dead display, which proves the
// module was loaded and run.
TEST(SelectorModule, FoundInTheLibraryFolderRelativeToTheProgram) {
    for (const char* library :
         {"lib/vorlen-default-apps", "lib/x86_64-linux-gnu/vorlen-default-apps"}) {
        SCOPED_TRACE(library);
        TempDir temp;
        const std::string program = copy_program(temp, "some prefix/bin/vorlen-default-apps");
        const std::string folder = temp.file(std::string("some prefix/") + library);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(build_folder() + "/" + kModule, folder + "/" + kModule);
        const ProcessResult result = run_show(program, temp);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(result.err.starts_with("vorlen-default-apps: GUI error: ")) << result.err;
        EXPECT_EQ(result.err.find("selector module"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("cannot load the selector"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace vorlen::testing
