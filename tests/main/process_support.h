#pragma once
// Runs a program as a child process with a prepared environment and captures what it writes.

#include <string>
#include <vector>

namespace vorlen::testing {

// What happens to the child's standard output.
enum class StdoutMode {
    capture,                 // read everything into ProcessResult::out
    closed_pipe,             // a pipe whose read end is closed before the child starts
    close_after_first_line,  // read up to the first newline, then close the read end
    dev_full,                // /dev/full: every write fails with ENOSPC
};

struct ProcessSpec {
    std::string program;            // the file to run; relative paths start from `cwd`
    std::vector<std::string> argv;  // argv[0] included; empty means { program }
    std::vector<std::string> env;   // the child's whole environment, "NAME=value" each
    std::string cwd;                // the child's working folder; empty keeps the test's own
    StdoutMode stdout_mode = StdoutMode::capture;
};

struct ProcessResult {
    bool started = false;  // posix_spawn succeeded
    std::string out;       // standard output (up to the first newline with close_after_first_line)
    std::string err;       // standard error
    bool exited = false;   // ended by exit, not by a signal
    int exit_status = -1;  // the exit status when `exited`
    int signal = 0;        // the ending signal when not `exited`
};

// Starts the program with posix_spawn (SIGPIPE reset to its default so a child that does not
// guard against closed pipes dies visibly), feeds and reads the streams without deadlock and
// waits for the end. Standard input is the null device.
ProcessResult run_process(const ProcessSpec& launch);

}  // namespace vorlen::testing
