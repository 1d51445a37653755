#include "paths/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::TempDir;

// What readdir says of the folder: each name and its type.
std::map<std::string, unsigned char> read_with_readdir(const std::string& path) {
    std::map<std::string, unsigned char> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return names;
    while (const dirent* item = ::readdir(dir)) names[item->d_name] = item->d_type;
    ::closedir(dir);
    return names;
}

std::map<std::string, unsigned char> read_with_listing(int fd, bool* failed) {
    std::map<std::string, unsigned char> names;
    char buffer[4096];
    FolderListing listing(fd, buffer);
    while (const auto item = listing.next()) {
        EXPECT_TRUE(names.emplace(std::string(item->name), item->type).second)
            << "listed twice: " << item->name;
    }
    *failed = listing.failed();
    return names;
}

// The listing gives what readdir gives, names and types, for a folder of a few entries and for
// one whose records take several reads of the buffer (long names, some of the longest a file
// name may have).
TEST(FolderListing, GivesWhatReaddirGives) {
    for (const int count : {3, 900}) {
        SCOPED_TRACE(count);
        TempDir dir;
        for (int i = 0; i < count; ++i) {
            const std::string name =
                std::string(i % 7 == 0 ? 250 : 20, 'n') + std::to_string(i) + ".desktop";
            dir.write("f/" + name.substr(0, 255), "x");
        }
        ASSERT_EQ(::mkdir(dir.file("f/sub").c_str(), 0700), 0);
        ASSERT_EQ(::symlink("nowhere", dir.file("f/link").c_str()), 0);
        const int fd = ::open(dir.file("f").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        bool failed = true;
        const auto listed = read_with_listing(fd, &failed);
        ::close(fd);
        EXPECT_FALSE(failed);
        const auto expected = read_with_readdir(dir.file("f"));
        EXPECT_EQ(listed.size(), static_cast<std::size_t>(count) + 4);  // ".", "..", sub, link
        EXPECT_EQ(listed, expected);
        if (count == 900) {
            // The records of the long names fill the buffer several times over.
            EXPECT_GT(count * 250 / 7, 4 * 4096);
        }
    }
}

// A descriptor that lists nothing: a failure, told apart from an empty end.
TEST(FolderListing, TellsAFailureFromTheEnd) {
    TempDir dir;
    const std::string file = dir.write("plain", "x");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    bool failed = false;
    EXPECT_TRUE(read_with_listing(fd, &failed).empty());
    EXPECT_TRUE(failed) << "a regular file is no folder";
    ::close(fd);

    failed = false;
    EXPECT_TRUE(read_with_listing(-1, &failed).empty());
    EXPECT_TRUE(failed);

    // A folder read to its end lists nothing more, and that is no failure.
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(read_with_listing(folder, &failed).empty());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(read_with_listing(folder, &failed).empty());
    EXPECT_FALSE(failed);
    ::close(folder);
}

}  // namespace
}  // namespace vorlen
