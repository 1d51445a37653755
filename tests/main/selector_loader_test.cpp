// `show` loads the window from a module beside the program; without it, it fails cleanly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "main/process_support.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

ProcessResult run_show(const std::string& program, const TempDir& temp) {
    ProcessSpec launch;
    launch.program = program;
    launch.env = {"HOME=" + temp.file("home"), "PATH=/usr/bin:/bin", "DISPLAY=:0", "LANG=C.UTF-8"};
    launch.argv = {program, "show"};
    return run_process(launch);
}

TEST(SelectorModule, MissingModuleIsAGuiErrorWithStatusOne) {
    TempDir temp;
    const std::string copy = temp.file("vorlen-default-apps");
    std::filesystem::copy_file(VORLEN_BINARY, copy);
    const ProcessResult result = run_show(copy, temp);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: GUI error: cannot find the selector module "
              "vorlen-default-apps-selector.so\n");
}

TEST(SelectorModule, BrokenModuleIsAGuiErrorWithStatusOne) {
    TempDir temp;
    const std::string copy = temp.file("vorlen-default-apps");
    std::filesystem::copy_file(VORLEN_BINARY, copy);
    temp.write("vorlen-default-apps-selector.so", "not a shared object");
    const ProcessResult result = run_show(copy, temp);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(
        result.err.starts_with("vorlen-default-apps: GUI error: cannot load the selector: "))
        << result.err;
}

}  // namespace
}  // namespace vorlen::testing
