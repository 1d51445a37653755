#pragma once
// Logging stand-ins for the outside programs: small scripts in a temporary bin folder on PATH
// that record how they were started.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace vorlen::testing {

// One recorded run of a stand-in.
struct StandInRun {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> watched;  // "present" / "absent" for each STANDIN_WATCH path
    std::string streams;               // where fds 0, 1 and 2 pointed, blank-separated
    bool operator==(const StandInRun&) const = default;
};

// Readable failure messages.
void PrintTo(const StandInRun& run, std::ostream* out);

// Points HOME, the XDG variables and PATH into a fresh temporary folder and writes stand-ins
// there. Every stand-in appends its name, the state of the watched file, its streams and its
// arguments to a log, then exits with the status set by set_status (0 by default).
class StandIns {
  public:
    StandIns();

    const TempDir& dir() const { return dir_; }
    EnvGuard& env() { return env_; }
    std::string bin() const { return dir_.file("bin"); }
    std::string config() const { return dir_.file("config"); }

    // Writes a stand-in of that name into the bin folder.
    void add(std::string_view program);
    // The stand-in exits with this status; "signal" makes it kill itself.
    void set_status(std::string_view program, std::string_view status);
    // Each stand-in reports whether this path exists when it runs.
    void watch(const std::string& path);

    std::vector<StandInRun> runs() const;

  private:
    TempDir dir_;
    EnvGuard env_;
};

}  // namespace vorlen::testing
