// check: for each category with file associations, whether the desktop will open the chosen
// program, and why not when it will not; for the terminal, whether xdg-terminal-exec will start
// it. Writes nothing; starts nothing but xdg-settings get.

#include <optional>
#include <vector>

#include "apply/apply.h"
#include "apply/commands.h"
#include "apply/effect.h"
#include "apply/mime_precedence.h"
#include "apply/mimeapps.h"
#include "apply/terminal_precedence.h"
#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/unicode.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "state/app_state.h"

namespace vorlen {
namespace {

constexpr TextPair kOpensIt{"o desktop abre este", "the desktop opens it"};
constexpr TextPair kOpens{"o desktop abre ", "the desktop opens "};
constexpr TextPair kFor{" para ", " for "};
constexpr TextPair kAnotherFileWins{"outro arquivo vence", "another file wins"};
constexpr TextPair kNotApplied{"não aplicado", "not applied"};
constexpr TextPair kNothingSet{"nada está definido para ", "nothing is set for "};
constexpr TextPair kNoEntry{"o id não corresponde a nenhuma entrada instalada",
                            "the id names no installed entry"};
constexpr TextPair kNoDesktopId{"nenhum id .desktop conhecido", "no .desktop id known"};
constexpr TextPair kXdgSettingsSays{"xdg-settings diz ", "xdg-settings says "};
constexpr TextPair kNoChoice{"nenhuma escolha; o desktop decide", "no choice; the desktop decides"};
constexpr TextPair kBuiltinMissing{"nenhuma escolha; o padrão interno ",
                                   "no choice; the built-in default "};
constexpr TextPair kIsNotInstalled{" não está instalado", " is not installed"};
constexpr TextPair kStartsIt{"o xdg-terminal-exec inicia este", "xdg-terminal-exec starts it"};
constexpr TextPair kComesFirst{" vem primeiro", " comes first"};
constexpr TextPair kNoListedTerminal{"nenhuma lista de terminais nomeia uma entrada instalada",
                                     "no terminal list names an installed entry"};
constexpr TextPair kNoReader{
    "nada neste sistema lê o xdg-terminals.list (o xdg-terminal-exec não está instalado)",
    "nothing on this system reads xdg-terminals.list (xdg-terminal-exec is not installed)"};
constexpr TextPair kNoAssociations{"sem associações de arquivo para verificar",
                                   "no file associations to check"};

constexpr std::string_view kAgrees = "\u2713";     // ✓
constexpr std::string_view kDisagrees = "\u2717";  // ✗
constexpr std::string_view kNeutral = "-";
constexpr std::string_view kArrow = " \u2192 ";

// What xdg-settings reports as the default browser, when it is on PATH and answers.
std::optional<std::string> xdg_settings_browser() {
    std::optional<std::string> out = run_for_output("xdg-settings", {"get", "default-web-browser"});
    if (!out) return std::nullopt;
    const std::string_view id = trim_unicode_space(*out);
    if (id.empty()) return std::nullopt;
    return std::string(id);
}

// Without a saved choice, a built-in default that is not installed is nothing to check: the
// line says so and counts as no disagreement. False when this is not the case.
bool write_builtin_missing(Category category, const AppState& state,
                           std::span<const DesktopEntry> entries, TextOut& out) {
    const std::string_view builtin = builtin_default(category);
    if (builtin.empty() || !state.choice(category).value_or("").empty() ||
        is_installed(builtin, entries)) {
        return false;
    }
    out << kNeutral << ' ' << category_key(category) << ": " << localized(kBuiltinMissing)
        << builtin << localized(kIsNotInstalled) << '\n';
    return true;
}

// The terminal's line: which entry of the xdg-terminals.list files xdg-terminal-exec would
// start, the file that decides, and whether anything on this system reads those lists at all.
// True when the terminal chosen is the one started.
bool check_terminal(const AppState& state, std::span<const DesktopEntry> entries, TextOut& out) {
    if (write_builtin_missing(Category::terminal, state, entries, out)) return true;
    const std::string key(category_key(Category::terminal));
    const std::string choice = state.effective(Category::terminal);
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(Category::terminal, choice, entries);
    if (!desktop_id) {
        out << kDisagrees << ' ' << key << ": " << choice << kArrow
            << "?: " << localized(kNoDesktopId) << '\n';
        return false;
    }

    const TerminalsChain chain = TerminalsChain::read(entries);
    const std::optional<EffectiveTerminal> started = chain.lookup();
    std::vector<std::string> problems;
    if (!chain.is_installed_id(*desktop_id)) {
        problems.emplace_back(localized(kNoEntry));
    } else if (!started) {
        problems.emplace_back(localized(kNoListedTerminal));
    } else if (started->listed.desktop_id != *desktop_id) {
        const bool before_own = comes_before_own_terminals_list(started->path);
        problems.push_back(listed_text(started->listed) + std::string(localized(kComesFirst)) +
                           " (" + started->path + "): " +
                           std::string(localized(before_own ? kAnotherFileWins : kNotApplied)));
    }
    if (!is_on_path(kTerminalsListReader)) problems.emplace_back(localized(kNoReader));

    out << (problems.empty() ? kAgrees : kDisagrees) << ' ' << key << ": " << choice << kArrow
        << *desktop_id << ": ";
    if (problems.empty()) {
        out << localized(kStartsIt) << " (" << started->path << ")\n";
        return true;
    }
    for (std::size_t i = 0; i < problems.size(); ++i) out << (i > 0 ? "; " : "") << problems[i];
    out << '\n';
    return false;
}

// Whether applying the category's choice writes associations: always for the seven MIME
// categories; for the file manager when the entry of its program declares folders.
bool has_associations(Category category, const AppState& state,
                      std::span<const DesktopEntry> entries, const TypeDefaults& user_defaults) {
    if (has_mime_types(category)) return true;
    if (category != Category::file_manager) return false;
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(category, state.effective(category), entries, &user_defaults);
    return desktop_id && !written_types(category, *desktop_id, entries).empty();
}

// One line for a category; true when the desktop agrees with the choice.
bool check_category(Category category, const AppState& state, std::span<const DesktopEntry> entries,
                    const DefaultsChain& chain, const TypeDefaults& user_defaults, TextOut& out) {
    const std::string key(category_key(category));
    if (!has_associations(category, state, entries, user_defaults)) {
        out << kNeutral << ' ' << key << ": " << state.effective(category) << ": "
            << localized(kNoAssociations) << '\n';
        return true;
    }
    if (write_builtin_missing(category, state, entries, out)) return true;
    const std::string choice = state.effective(category);
    if (choice.empty()) {
        // Only the browser has no built-in default; the desktop's own choice stands.
        out << kNeutral << ' ' << key << ": " << localized(kNoChoice) << '\n';
        return true;
    }
    // A saved program that several entries run is expected under the one the user's own
    // mimeapps.list already names, as `set` wrote a desktop id that the user typed.
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(category, choice, entries, &user_defaults);
    if (!desktop_id) {
        out << kDisagrees << ' ' << key << ": " << choice << kArrow
            << "?: " << localized(kNoDesktopId) << '\n';
        return false;
    }

    const EffectReport effect = check_effect(category, *desktop_id, chain);
    std::vector<std::string> problems;
    if (!effect.id_installed) {
        problems.emplace_back(localized(kNoEntry));
    } else {
        for (const Overrule& overrule : effect.overrules) {
            const bool own = overrule.path == own_mimeapps_path();
            problems.push_back(std::string(localized(kOpens)) + overrule.desktop_id +
                               std::string(localized(kFor)) + overrule_types_text(overrule) + " (" +
                               overrule.path + "): " +
                               std::string(localized(own ? kNotApplied : kAnotherFileWins)));
        }
        if (!effect.unset.empty()) {
            problems.push_back(std::string(localized(kNothingSet)) +
                               types_text(effect.unset.front(), effect.unset.size()));
        }
    }
    if (category == Category::browser) {
        if (const std::optional<std::string> said = xdg_settings_browser();
            said && *said != *desktop_id) {
            problems.push_back(std::string(localized(kXdgSettingsSays)) + *said);
        }
    }

    out << (problems.empty() ? kAgrees : kDisagrees) << ' ' << key << ": " << choice << kArrow
        << *desktop_id << ": ";
    if (problems.empty()) {
        out << localized(kOpensIt) << " (" << effect.decided_by << ")\n";
        return true;
    }
    for (std::size_t i = 0; i < problems.size(); ++i) out << (i > 0 ? "; " : "") << problems[i];
    out << '\n';
    return false;
}

}  // namespace

int cmd_check(std::span<const std::string> words, TextOut& out, TextOut& err) {
    std::vector<Category> categories;
    if (!words.empty()) {
        const std::optional<Category> category = parse_category(words.front());
        if (!category) {
            write_unknown_category(err, words.front());
            return 2;
        }
        categories.push_back(*category);
    } else {
        for (Category category : kAllCategories) categories.push_back(category);
    }

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    const AppState state = AppState::load();
    const DefaultsChain chain = DefaultsChain::read(entries);
    const TypeDefaults user_defaults = read_own_defaults();
    bool all_agree = true;
    for (Category category : categories) {
        // Without a category word: the terminal, and the categories whose choice writes
        // associations.
        if (words.empty() && category != Category::terminal &&
            !has_associations(category, state, entries, user_defaults)) {
            continue;
        }
        const bool agrees =
            category == Category::terminal
                ? check_terminal(state, entries, out)
                : check_category(category, state, entries, chain, user_defaults, out);
        all_agree = agrees && all_agree;
    }
    return all_agree ? 0 : 1;
}

}  // namespace vorlen
