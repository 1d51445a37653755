#pragma once
// A temporary folder with PATH, HOME and the XDG folders pointed into it, and the current folder
// put back after each test, for the tests of the PATH look-ups.

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace vorlen::testing {

class PathFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set("HOME", tmp_.path());
        env_.set("XDG_DATA_HOME", tmp_.file("data"));
        env_.set("XDG_DATA_DIRS", tmp_.file("sysdata"));
        env_.set("PATH", tmp_.file("bin"));
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        cwd_ = cwd;
    }
    void TearDown() override { EXPECT_EQ(::chdir(cwd_.c_str()), 0); }

    // A small script at the path under the folder, with that mode.
    std::string file(const std::string& relpath, mode_t mode) {
        const std::string path = tmp_.write(relpath, "#!/bin/true\n");
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    TempDir tmp_;
    EnvGuard env_;
    std::string cwd_;
};

}  // namespace vorlen::testing
