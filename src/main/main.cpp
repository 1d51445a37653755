// The process entry point: collects the words, runs the command and turns its result into the
// exit status.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>
#include <vector>

#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"

namespace {

void ignore_signal(int) {}

// Catches the signal with a handler that does nothing, so that the system call fails instead of
// the process ending. A handler rather than SIG_IGN: an ignored signal stays ignored in the
// outside programs the commands start, a handled one is reset to the default for them.
//  - SIGPIPE: a reader that goes away early (list | head -1) makes writes fail with EPIPE.
//  - SIGXFSZ: past a file size limit (ulimit -f) the write of a temporary file fails with EFBIG
//    and is reported like any other failed write, and the old file stays.
void survive(int signal) {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// get is the command other programs call most often, at every start of a session: it prints
// its texts in one write each, without even the buffered output of the other commands.
bool is_plain_get(const std::vector<std::string>& words) {
    return words.size() >= 1 && words[0] == "get" &&
           !(words.size() >= 2 && (words[1] == "--help" || words[1] == "-h"));
}

int run_get(const std::vector<std::string>& words) {
    const vorlen::CommandText result =
        vorlen::get_text(std::span<const std::string>(words).subspan(1));
    const bool delivered = vorlen::write_shown(STDOUT_FILENO, result.out);
    (void)vorlen::write_shown(STDERR_FILENO, result.err);
    // The results count as delivered only when every write to standard output succeeded.
    return delivered ? result.status : 1;
}

int run(const std::vector<std::string>& words, const std::string& invoked) {
    vorlen::TextOut out(STDOUT_FILENO);
    vorlen::TextOut err(STDERR_FILENO, /*flush_each=*/true);

    int status = 1;
    try {
        status = vorlen::run_cli(words, invoked, out, err);
    } catch (const std::exception& error) {
        err << vorlen::kProgramName << ": " << error.what() << '\n';
        status = 1;
    } catch (...) {
        status = 1;
    }
    out.flush();
    err.flush();
    if (!out) return 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    survive(SIGPIPE);
    survive(SIGXFSZ);
    try {
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
        if (is_plain_get(words)) return run_get(words);
        const std::string invoked =
            argc > 0 && argv[0] != nullptr ? argv[0] : std::string(vorlen::kProgramName);
        return run(words, invoked);
    } catch (...) {
        return 1;
    }
}
