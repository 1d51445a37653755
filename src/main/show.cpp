/*
 * Opens the selector window for the show command, or explains on `err` why it cannot. cmd_show
 * settles the words first, then the session, and only then loads the module, so a bad word or a
 * missing session costs no loading. The message pairs go through localized, while the example
 * commands are fixed text.
 */
#include "main/show.h"

#include <cstdlib>

#include "catalog/lang.h"
#include "catalog/messages.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "main/selector_loader.h"

namespace vorlen {

namespace {

constexpr TextPair kNoSessionFirst{
    "nenhuma sessão gráfica detectada (WAYLAND_DISPLAY/DISPLAY ausente).",
    "no graphical session detected (WAYLAND_DISPLAY/DISPLAY unset)."};
constexpr TextPair kNoSessionSecond{"Use a interface de linha de comando:", "Use the CLI instead:"};

}  // namespace

bool graphical_session_present() {
    return std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("DISPLAY") != nullptr;
}

std::string no_session_text() {
    const std::string prog(kProgramName);
    std::string text = prog + ": " + std::string(localized(kNoSessionFirst)) + "\n";
    text += std::string(localized(kNoSessionSecond)) + "\n";
    text += "   " + prog + " list\n";
    text += "   " + prog + " get terminal\n";
    text += "   " + prog + " set browser firefox\n";
    return text;
}

int cmd_show(std::span<const std::string> words, std::string_view invoked, TextOut& out,
             TextOut& err) {
    // Only the first word is looked at.
    if (!words.empty()) {
        if (words[0] == "-h" || words[0] == "--help") {
            // An empty span is passed on, so whatever follows the help option is dropped: `--help
            // foo` gives cmd_help no words.
            return cmd_help(words.subspan(words.size()), invoked, out, err);
        }
        err << kProgramName << ": " << localized(msg::invalid_argument) << " '"
            << shown_word(words[0]) << "'\n";
        return 2;
    }
    if (!graphical_session_present()) {
        err << no_session_text();
        return 1;
    }
    // A held text means failure even when that text is empty; only nullopt leads to status 0.
    if (const auto error = run_selector_module()) {
        err << kProgramName << ": " << localized(msg::gui_error) << ": " << *error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vorlen
