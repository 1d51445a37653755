/*
 * Writes shell scripts that stand in for outside programs and turns the log they leave into
 * records a test can compare. The constructor prepares the folders, the variables and an empty
 * log; add() creates a script, which appends one record per run; runs() parses the whole log in
 * the order written. Script and test share the STANDIN_ variables: set_status() and script() both
 * build the status name through status_variable(), so they agree on it.
 */
#include "standins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <sstream>

namespace vorlen::testing {
namespace {

// The environment variable that holds a stand-in's exit status.
std::string status_variable(std::string_view program) {
    // "xdg-settings" becomes STANDIN_STATUS_XDG_SETTINGS. Names that differ only in punctuation
    // share one variable.
    std::string name = "STANDIN_STATUS_";
    for (char c : program) {
        // The casts matter: isalnum and toupper are undefined for a negative char.
        name.push_back(std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                           : '_');
    }
    return name;
}

// The streams are read before the log is opened on fd 1. PATH holds only the test's bin folder, so
// the script uses builtins and full paths only. Records are separated by a line "@@" and fields are
// tagged so arguments cannot be mistaken for them.
std::string script(std::string_view program) {
    const std::string status = status_variable(program);
    std::ostringstream out;
    // $$ stays the script's own process id inside $(...), so fd 1 is reported as the script
    // received it, not as the pipe of the substitution.
    out << "#!/bin/sh\n"
        << "streams=\"$(/usr/bin/readlink /proc/$$/fd/0) $(/usr/bin/readlink /proc/$$/fd/1) "
           "$(/usr/bin/readlink /proc/$$/fd/2)\"\n"
        << "{\n"
        << "  printf '@@\\nprogram:%s\\n' '" << program << "'\n"
        << "  if [ -n \"$STANDIN_WATCH\" ]; then\n"
        << "    if [ -e \"$STANDIN_WATCH\" ]; then echo watched:present; else echo "
           "watched:absent; fi\n"
        << "  fi\n"
        << "  printf 'streams:%s\\n' \"$streams\"\n"
        << "  for arg in \"$@\"; do printf 'arg:%s\\n' \"$arg\"; done\n"
        << "} >> \"$STANDIN_LOG\"\n"
        << "case \"${" << status << ":-0}\" in\n"
        << "  signal) kill -KILL $$ ;;\n"
        << "  *) exit \"${" << status << ":-0}\" ;;\n"
        << "esac\n";
    return out.str();
}

}  // namespace

void PrintTo(const StandInRun& run, std::ostream* out) {
    *out << "{" << run.program << " [";
    // The quotes keep an empty argument, or one with blanks, visible.
    for (const std::string& arg : run.args) *out << " \"" << arg << "\"";
    *out << " ] watched [";
    for (const std::string& state : run.watched) *out << " " << state;
    *out << " ] streams \"" << run.streams << "\"}";
}

StandIns::StandIns() {
    env_.set("HOME", dir_.path());
    env_.set("XDG_CONFIG_HOME", config());
    env_.set("XDG_DATA_HOME", dir_.file("data"));
    env_.set("XDG_DATA_DIRS", dir_.file("system-data"));
    env_.set("XDG_STATE_HOME", dir_.file("state"));
    env_.set("XDG_CACHE_HOME", dir_.file("cache"));
    // A value inherited from the developer's shell must not reach the test.
    env_.unset("VORLEN_CONFIG_HOME");
    env_.set("PATH", bin());
    env_.set("STANDIN_LOG", dir_.file("standin.log"));
    env_.unset("STANDIN_WATCH");
    dir_.write("standin.log", "");
}

void StandIns::add(std::string_view program) {
    dir_.write_executable("bin/" + std::string(program), script(program));
}

void StandIns::set_status(std::string_view program, std::string_view status) {
    // Without this variable the script falls back to status 0.
    env_.set(status_variable(program), std::string(status));
}

void StandIns::watch(const std::string& path) { env_.set("STANDIN_WATCH", path); }

std::vector<StandInRun> StandIns::runs() const {
    std::vector<StandInRun> result;
    std::istringstream log(read_file(dir_.file("standin.log")).value_or(""));
    std::string line;
    while (std::getline(log, line)) {
        // Starts a record; the tagged lines up to the next "@@" fill it. The number in each substr
        // below is the length of its tag, such as 8 for "program:" and 4 for "arg:". A line that
        // fits nowhere fails the test but does not stop the parsing.
        if (line == "@@") {
            result.emplace_back();
        } else if (result.empty()) {
            ADD_FAILURE() << "stray log line: " << line;
        } else if (line.starts_with("program:")) {
            result.back().program = line.substr(8);
        } else if (line.starts_with("watched:")) {
            result.back().watched.push_back(line.substr(8));
        } else if (line.starts_with("streams:")) {
            result.back().streams = line.substr(8);
        } else if (line.starts_with("arg:")) {
            result.back().args.push_back(line.substr(4));
        } else {
            ADD_FAILURE() << "unexpected log line: " << line;
        }
    }
    return result;
}

}  // namespace vorlen::testing
