/*
 * Checks lexically_normal in two ways: against a table of written-out results, and against
 * std::filesystem's own function of that name on 20000 generated paths. Both compare text only, so
 * no path needs to exist.
 */
#include "paths/normal_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vorlen {
namespace {

TEST(LexicallyNormal, NamedCases) {
    struct Case {
        const char* path;
        const char* normal;
    };
    // A separator at the end survives after a name, so "a/b/.." gives "a/", but not after "..", so
    // "../" gives "..". Above the root ".." is dropped: "/../a" gives "/a".
    const std::vector<Case> cases = {
        {"", ""},
        {"/", "/"},
        {"//", "//"},
        {".", "."},
        {"./", "."},
        {"a", "a"},
        {"a/", "a/"},
        {"a//b", "a/b"},
        {"a/./b", "a/b"},
        {"./a", "a"},
        {"a/.", "a/"},
        {"a/..", "."},
        {"a/../", "."},
        {"a/b/..", "a/"},
        {"/a/..", "/"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"..", ".."},
        {"../", ".."},
        {"../a/../..", "../.."},
        {".././..", "../.."},
        {"/opt/p/bin/../lib/vorlen-default-apps", "/opt/p/lib/vorlen-default-apps"},
        {"/usr/bin/../lib/x86_64-linux-gnu/vorlen-default-apps",
         "/usr/lib/x86_64-linux-gnu/vorlen-default-apps"},
        {"/usr/bin/../share/vorlen-default-apps/", "/usr/share/vorlen-default-apps/"},
        {"///a///b///", "/a/b/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lexically_normal(c.path), c.normal);
        EXPECT_EQ(lexically_normal(c.path),
                  std::filesystem::path(c.path).lexically_normal().string());
    }
}

// Paths made of a few names, "." and ".." with single and doubled separators, absolute and
// relative, answered as the C++ library's own paths answer them.
TEST(LexicallyNormal, AgreesWithTheLibraryPaths) {
    // The fixed seed yields the same paths on every run, so a failure can be repeated.
    std::mt19937 random(20261216);
    const std::vector<std::string> pieces = {"a", "bc", ".", "..", "", "/", "//"};
    for (int i = 0; i < 20000; ++i) {
        std::string path;
        const int count = static_cast<int>(random() % 7);
        for (int k = 0; k < count; ++k) {
            path += pieces[random() % pieces.size()];
            // Where no separator follows, pieces run together: "a" and ".." make "a..", an
            // ordinary name that must be kept.
            if (random() % 3 != 0) path += '/';
        }
        ASSERT_EQ(lexically_normal(path), std::filesystem::path(path).lexically_normal().string())
            << "[" << path << "]";
    }
}

}  // namespace
}  // namespace vorlen
