#include "paths/read_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vorlen {
namespace {

// Growing keeps the bytes already read, as many as asked and never more than there were, and
// never makes the buffer smaller.
TEST(ReadBuffer, GrowKeepsTheBytesAlreadyRead) {
    struct Case {
        std::size_t start;
        std::size_t grow_to;
        std::size_t kept;
        std::size_t size_after;
    };
    const Case cases[] = {
        {0, 4096, 0, 4096},  // the first growth, from nothing
        {16, 64, 16, 64},    // all of it kept
        {16, 64, 5, 64},     // only the part read
        {16, 64, 100, 64},   // never more than there was
        {64, 16, 10, 64},    // never smaller
        {64, 64, 64, 64},    // the same size: left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.grow_to) + ", keeping " +
                     std::to_string(c.kept));
        ReadBuffer buffer(c.start);
        for (std::size_t i = 0; i < c.start; ++i) {
            buffer.data()[i] = static_cast<char>('a' + i % 26);
        }
        const char* before = buffer.data();
        buffer.grow(c.grow_to, c.kept);
        EXPECT_EQ(buffer.size(), c.size_after);
        if (c.size_after == c.start) {
            EXPECT_EQ(buffer.data(), before) << "not moved";
        }
        const std::size_t kept = c.size_after == c.start ? c.start : std::min(c.kept, c.start);
        for (std::size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(buffer.data()[i], static_cast<char>('a' + i % 26)) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace vorlen
