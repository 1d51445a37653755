// The process entry point: collects the words, runs the command and turns its result into the
// exit status.

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "main/cli.h"

namespace {

void ignore_signal(int) {}

// A reader that goes away early (list | head -1) must make writes fail with EPIPE instead of
// ending the process. A handler rather than SIG_IGN: an ignored signal stays ignored in the
// outside programs the commands start, a handled one is reset to the default for them.
void survive_closed_pipes() {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

// Past a file size limit (ulimit -f) the kernel would end the process with SIGXFSZ in the
// middle of writing a temporary file; handled, the write fails with EFBIG and is reported like
// any other failed write, and the old file stays.
void survive_file_size_limit() {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    survive_closed_pipes();
    survive_file_size_limit();
    std::ios::sync_with_stdio(false);

    int status = 1;
    try {
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
        const std::string invoked =
            argc > 0 && argv[0] != nullptr ? argv[0] : std::string(vorlen::kProgramName);
        status = vorlen::run_cli(words, invoked, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << vorlen::kProgramName << ": " << error.what() << '\n';
        status = 1;
    } catch (...) {
        status = 1;
    }

    // The results count as delivered only when every write to standard output succeeded.
    std::cout.flush();
    std::cerr.flush();
    if (!std::cout) return 1;
    return status;
}
