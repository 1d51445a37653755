/*
 * Compares a chosen desktop id with what the association files and terminal lists resolve to, and
 * turns the difference into localized text. check_effect makes an EffectReport from a
 * DefaultsChain, and effect_warnings turns that into messages, with overrule_text,
 * overrule_types_text and types_text building the inner phrases. terminal_warnings does both steps
 * for the terminal, while browser_failure_text works from a RunOutcome alone. Nothing here reads
 * the files again, so a chain must have been read after the write it is to judge.
 */
#include "apply/effect.h"

#include <optional>

#include "apply/mimeapps.h"
#include "catalog/lang.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// Each pair holds the Portuguese text, then the English. The fragments carry their own joining
// spaces, and the word for "more" sits in kAnd in Portuguese but in kMoreType and kMoreTypes in
// English, so these have to be changed together.
constexpr TextPair kWarning{"aviso", "warning"};
constexpr TextPair kSets{" define ", " sets "};
constexpr TextPair kAnd{" e mais ", " and "};
constexpr TextPair kMoreType{" tipo", " more type"};
constexpr TextPair kMoreTypes{" tipos", " more types"};
constexpr TextPair kTo{" como ", " to "};
constexpr TextPair kWrittenAs{" (escrito como ", " (written as "};
constexpr TextPair kComesBefore{"; ele vem antes de mimeapps.list",
                                "; it comes before mimeapps.list"};
constexpr TextPair kSetsTerminal{" define o terminal como ", " sets the terminal to "};
constexpr TextPair kComesBeforeTerminals{"; ele vem antes de xdg-terminals.list",
                                         "; it comes before xdg-terminals.list"};
constexpr TextPair kNoEntry{" não corresponde a nenhuma entrada de desktop instalada; o desktop "
                            "não vai abri-lo",
                            " names no installed desktop entry; the desktop will not open it"};
constexpr TextPair kBrowserFailed{"xdg-settings não conseguiu definir o navegador padrão",
                                  "xdg-settings could not set the default web browser"};
constexpr TextPair kExitStatus{"status de saída", "exit status"};
constexpr TextPair kSignal{"sinal", "signal"};
constexpr TextPair kNotStarted{"não pôde ser iniciado", "could not be started"};

}  // namespace

EffectReport check_effect(Category category, std::string_view desktop_id,
                          const DefaultsChain& chain) {
    EffectReport report;
    report.id_installed = chain.is_installed_id(desktop_id);
    for (std::string_view mime_type : association_types(category)) {
        const std::optional<EffectiveDefault> opened = chain.lookup(mime_type);
        if (!opened) {
            report.unset.emplace_back(mime_type);
            continue;
        }
        if (opened->desktop_id == desktop_id) {
            // Only the first agreeing type sets decided_by: the post-increment yields 0 just that
            // once.
            if (report.agreeing++ == 0) report.decided_by = opened->path;
            continue;
        }
        Overrule* group = nullptr;
        // Types are grouped by file and program together. If one file gives x.desktop for the
        // first and third types and y.desktop for the second, the groups are x.desktop with count
        // 2, then y.desktop with count 1.
        for (Overrule& overrule : report.overrules) {
            if (overrule.path == opened->path && overrule.desktop_id == opened->desktop_id) {
                group = &overrule;
            }
        }
        if (group == nullptr) {
            // The count starts at 0 because the increment below counts the first type too. The
            // pointer is used before the vector can grow again.
            group = &report.overrules.emplace_back(
                Overrule{opened->path, opened->desktop_id, std::string(mime_type), 0, opened->key});
        }
        ++group->count;
    }
    return report;
}


std::string types_text(std::string_view first_type, std::size_t count) {
    std::string text(first_type);
    if (count > 1) {
        // The count includes the first type, so 2 gives "and 1 more type" and 3 gives "and 2 more
        // types".
        const std::size_t more = count - 1;
        text.append(localized(kAnd)).append(std::to_string(more));
        text.append(localized(more == 1 ? kMoreType : kMoreTypes));
    }
    return text;
}

std::string overrule_types_text(const Overrule& overrule) {
    if (overrule.first_key.empty()) return types_text(overrule.first_type, overrule.count);
    std::string first(overrule.first_type);
    first.append(localized(kWrittenAs)).append(overrule.first_key).append(")");
    return types_text(first, overrule.count);
}

std::string overrule_text(const Overrule& overrule) {
    std::string text = overrule.path;
    text.append(localized(kSets)).append(overrule_types_text(overrule));
    text.append(localized(kTo)).append(overrule.desktop_id);
    return text;
}

std::vector<std::string> effect_warnings(const EffectReport& report, std::string_view desktop_id) {
    std::vector<std::string> warnings;
    if (!report.id_installed) {
        // The lookup skips ids that aren't installed, so any overrules would only be consequences
        // of this one cause.
        warnings.push_back(std::string(desktop_id) + std::string(localized(kNoEntry)));
        return warnings;
    }
    // With the chosen id installed and written, only a file read before the user's own can
    // decide otherwise.
    for (const Overrule& overrule : report.overrules) {
        if (overrule.path == own_mimeapps_path()) continue;
        warnings.push_back(overrule_text(overrule) + std::string(localized(kComesBefore)));
    }
    return warnings;
}

std::string browser_failure_text(const RunOutcome& outcome) {
    // Past this check the end can't be not_found, so the default case below stands for not_started
    // alone.
    if (!outcome.failed()) return {};
    std::string text(localized(kBrowserFailed));
    text += " (";
    switch (outcome.end) {
        case RunOutcome::End::exited:
            text.append(localized(kExitStatus)).append(" ").append(std::to_string(outcome.code));
            break;
        case RunOutcome::End::signalled:
            text.append(localized(kSignal)).append(" ").append(std::to_string(outcome.code));
            break;
        default:
            text.append(localized(kNotStarted));
            break;
    }
    text += ")";
    return text;
}

std::vector<std::string> terminal_warnings(std::string_view desktop_id,
                                           const TerminalsChain& chain) {
    std::vector<std::string> warnings;
    if (!chain.is_installed_id(desktop_id)) return warnings;
    const std::optional<EffectiveTerminal> started = chain.lookup();
    // There is nothing to warn of when no list starts a terminal, when the chosen one wins, or
    // when the deciding list doesn't come before the user's own.
    if (!started || started->listed.desktop_id == desktop_id ||
        !comes_before_own_terminals_list(started->path)) {
        return warnings;
    }
    warnings.push_back(started->path + std::string(localized(kSetsTerminal)) +
                       listed_text(started->listed) +
                       std::string(localized(kComesBeforeTerminals)));
    return warnings;
}

std::string_view warning_word() { return localized(kWarning); }

}  // namespace vorlen
