#include "paths/batched_close.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/file_io.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::TempDir;

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int open_null() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// Every descriptor handed over is closed, by a flush or at the end, whether the numbers follow
// each other or not and in whatever order they come; a descriptor opened meanwhile and not
// handed over stays open, even between two that are.
TEST(BatchedClose, ClosesWhatItWasHandedAndNothingElse) {
    // All are opened first, so that no number is reused while the test looks at them.
    std::vector<int> fds;
    for (int i = 0; i < 3 * BatchedClose::kMostHeld + 5; ++i) {
        fds.push_back(open_null());
        ASSERT_GE(fds.back(), 0);
    }
    constexpr std::size_t kKept = 10;  // someone else's, in the middle of a run
    {
        BatchedClose closes;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (i != kKept) closes.add(fds[i]);
        }
        // They are closed as they fill the batch, so that no more than a batch stays open.
        int still_open = 0;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (i != kKept && is_open(fds[i])) ++still_open;
        }
        EXPECT_LE(still_open, BatchedClose::kMostHeld);
        EXPECT_GT(still_open, 0);
        EXPECT_FALSE(is_open(fds.front()));
        EXPECT_TRUE(is_open(fds[kKept]));
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (i != kKept) {
            EXPECT_FALSE(is_open(fds[i])) << fds[i];
        }
    }
    EXPECT_TRUE(is_open(fds[kKept]));
    ::close(fds[kKept]);

    BatchedClose closes;
    EXPECT_FALSE(closes.flush()) << "nothing held";
    const int a = open_null();
    const int between = open_null();
    const int b = open_null();
    const int c = open_null();
    closes.add(c);
    closes.add(a);
    closes.add(b);
    EXPECT_TRUE(is_open(a) && is_open(b) && is_open(c)) << "held until a flush";
    EXPECT_TRUE(closes.flush());
    EXPECT_FALSE(is_open(a));
    EXPECT_FALSE(is_open(b));
    EXPECT_FALSE(is_open(c));
    EXPECT_TRUE(is_open(between));
    ::close(between);
}

// A scan that holds descriptors for closing still opens every file when the process may open
// only a few more: the held ones are closed first. Run in a child, whose limit can be lowered.
TEST(BatchedClose, AReadPastTheDescriptorLimitClosesTheHeldOnesFirst) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) dir.write("f" + std::to_string(i), "text " + std::to_string(i));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int folder = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // Room for two more descriptors than are open now.
        const int lowest_free = open_null();
        ::close(lowest_free);
        const rlimit limit{static_cast<rlim_t>(lowest_free + 2),
                           static_cast<rlim_t>(lowest_free + 2)};
        if (folder < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
        BatchedClose closes;
        ReadBuffer buffer;
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < 3; ++i) {
                const std::string name = "f" + std::to_string(i);
                const auto text = read_file_at(folder, name.c_str(), true, buffer, 1000,
                                               FileEnd::empty_read, &closes);
                if (!text || *text != "text " + std::to_string(i)) ::_exit(1);
            }
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a read failed; 2: the limit could not be set";
}

}  // namespace
}  // namespace vorlen
