#pragma once
// Whether a written choice takes effect: what the desktop will open for each MIME type of a
// category, compared with the desktop id the choice maps to, and the warnings that tell the user
// why it does not.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "apply/commands.h"
#include "apply/mime_precedence.h"
#include "apply/terminal_precedence.h"
#include "catalog/category.h"

namespace vorlen {

// Types for which one file decides on another program than the chosen one.
struct Overrule {
    std::string path;        // the file that decides
    std::string desktop_id;  // what it opens
    std::string first_type;  // the first such type, in the category's order
    std::size_t count = 0;   // how many types in all
    // The key by which the file names the first type, when it is another name of it (an alias);
    // empty when the file names the type itself.
    std::string first_key;
    bool operator==(const Overrule&) const = default;
};

struct EffectReport {
    bool id_installed = true;            // the chosen desktop id names a scanned entry
    std::vector<Overrule> overrules;     // by file and program, in the order of their first type
    std::vector<std::string> unset;      // types for which no file names an installed program
    std::string decided_by;              // the file that decides the first agreeing type
    std::size_t agreeing = 0;            // types that open the chosen id

    bool takes_effect() const { return id_installed && overrules.empty() && unset.empty(); }
};

// Looks up every association type of the category in the chain (for the file manager, folders:
// call it only when they were written).
[[nodiscard]] EffectReport check_effect(Category category, std::string_view desktop_id,
                                        const DefaultsChain& chain);


// "{type}", "{type} and 1 more type" or "{type} and {n} more types", in the current language.
std::string types_text(std::string_view first_type, std::size_t count);

// types_text of the overrule's types, with the key the file wrote the first one as:
// "{type} (written as {key}) and {n} more types", in the current language.
std::string overrule_types_text(const Overrule& overrule);

// "{path} sets {type} and {n} more types to {id}", in the current language.
std::string overrule_text(const Overrule& overrule);

// The warnings after a write: a desktop id that names no installed entry, and every file that
// comes before the user's mimeapps.list and decides otherwise.
std::vector<std::string> effect_warnings(const EffectReport& report, std::string_view desktop_id);

// "xdg-settings could not set the default web browser (exit status 4)"; empty when it ran and
// succeeded, or was not on PATH.
std::string browser_failure_text(const RunOutcome& outcome);

// The warning after the terminal was put first in the user's xdg-terminals.list: a list read
// before it that starts another installed terminal ("{path} sets the terminal to {entry}; it
// comes before xdg-terminals.list"). Empty when the chosen id wins, or is not installed.
std::vector<std::string> terminal_warnings(std::string_view desktop_id,
                                           const TerminalsChain& chain);

// The word that begins a warning of the command line: "warning" / "aviso".
std::string_view warning_word();

}  // namespace vorlen
