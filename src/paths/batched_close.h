#pragma once
// Closing the many descriptors of a scan in few system calls. A scan opens, reads and closes
// thousands of files, and each system call costs about as much as reading a small file's bytes;
// a descriptor handed here stays open until kMostHeld are held, and then each run of consecutive
// numbers among them is closed at once with close_range. Since a new descriptor takes the
// lowest free number, those of a scan mostly follow each other, around the few that others hold.
// Only descriptors handed here are ever closed: every number of a run was handed over and is
// still open, so a descriptor that anyone else opened meanwhile (another thread) is never among
// them.

namespace vorlen {

class BatchedClose {
  public:
    BatchedClose() = default;
    ~BatchedClose() { (void)flush(); }
    BatchedClose(const BatchedClose&) = delete;
    BatchedClose& operator=(const BatchedClose&) = delete;

    // Takes the open descriptor over: a later flush closes it, at the latest when this object
    // ends.
    void add(int fd);

    // Closes every descriptor held; false when none was.
    bool flush();

    static constexpr int kMostHeld = 64;

  private:
    int held_[kMostHeld];
    int count_ = 0;
};

}  // namespace vorlen
