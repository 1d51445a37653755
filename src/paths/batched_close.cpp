/*
 * Collects descriptors in a fixed array and closes them in ascending runs when it is full or on
 * request.
 */
#include "paths/batched_close.h"

#include <unistd.h>

#include <algorithm>

namespace vorlen {

void BatchedClose::add(int fd) {
    if (fd < 0) return;
    if (count_ == kMostHeld) (void)flush();
    held_[count_++] = fd;
}

bool BatchedClose::flush() {
    if (count_ == 0) return false;
    // Sorting brings consecutive numbers together: 7, 5, 9, 6 becomes 5, 6, 7, 9, closed as the
    // range 5 to 7 and then 9 alone.
    std::sort(held_, held_ + count_);
    for (int start = 0; start < count_;) {
        int end = start + 1;
        while (end < count_ && held_[end] == held_[end - 1] + 1) ++end;
        const int first = held_[start];
        const int last = held_[end - 1];
        // A kernel before 5.9 has no close_range: each is closed on its own there.
        if (first == last || ::close_range(static_cast<unsigned>(first),
                                           static_cast<unsigned>(last), 0) != 0) {
            for (int k = start; k < end; ++k) ::close(held_[k]);
        }
        start = end;
    }
    count_ = 0;
    // Tells that descriptors were held, not that each close succeeded; read_file_at opens again
    // only on true.
    return true;
}

}  // namespace vorlen
