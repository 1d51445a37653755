/*
 * Tests how desktop files become application records, from cutting a single Exec value up to
 * scanning whole folders. The first tests call the functions on literal text and compare with
 * tables of expected results. The parser is then held against parse_plainly, a second reading of
 * the same text, on random files and on lines shifted byte by byte, first through the default call
 * and then at a chosen vector width. The last group writes files below a temporary folder, points
 * the environment at it in SetUp and calls scan_desktop_entries, so files and variables must be in
 * place before the scan.
 */
#include "detect/desktop_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/unicode.h"
#include "catalog/vector_width_names.h"
#include "detect/plain_desktop_reading.h"
#include "test_support.h"

namespace vorlen {
namespace {

// Field by field first, so that a difference names the field; then the whole record.
void expect_same_reading(const ParsedDesktopFile& got, const ParsedDesktopFile& expected) {
    // A fatal assertion returns from this helper alone, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without that, a loop over random files
    // would go on after the first difference and could report the later rounds as well.
    ASSERT_EQ(got.is_application, expected.is_application);
    ASSERT_EQ(got.name, expected.name);
    ASSERT_EQ(got.exec, expected.exec);
    ASSERT_EQ(got.mime_types, expected.mime_types);
    ASSERT_EQ(got.try_exec, expected.try_exec);
    ASSERT_EQ(got.hidden, expected.hidden);
    ASSERT_EQ(got.icon, expected.icon);
    ASSERT_EQ(got.name_pt_br, expected.name_pt_br);
    ASSERT_EQ(got.name_pt, expected.name_pt);
    ASSERT_EQ(got.name_en_us, expected.name_en_us);
    ASSERT_EQ(got.name_en, expected.name_en);
    ASSERT_EQ(got.plain_name, expected.plain_name);
    ASSERT_EQ(got.terminal_emulator, expected.terminal_emulator);
    ASSERT_EQ(got.terminal, expected.terminal);
    // Catches a difference in a member that operator== compares but that has no line of its own
    // above, such as one added later.
    ASSERT_TRUE(got == expected);
}

using Words = std::vector<std::string>;

// One Exec value with two expected results: words is the whole cut, with env and the assignments
// still in it, and program is what remains to be named once those are passed over.
struct ExecCase {
    std::string exec;
    Words words;
    // Unset where no program can be named, as for an empty value, "env A=1" or "sh -c foo".
    // "/usr/bin/sh -c foo" expects its own path all the same, so the shell rule goes by the exact
    // word and not by the last part of a path.
    std::optional<std::string> program;
};

// Traced for the first row: cutting "env GDK_BACKEND=x11 /usr/bin/firefox %u" stops at the percent
// sign and leaves three words. exec_program passes over env and over the word with an equals sign,
// and takes the third.
TEST(ExecWords, CutsWordsAndFindsTheProgram) {
    // The rows are C++ literals, so quotes and backslashes of the Exec value are escaped once
    // more. The row that expects a"b and c has a value of a quote, a, a backslash, a quote, b, a
    // quote, a blank and c: inside quotes the backslash keeps the second quote in the word, and
    // the third one closes it.
    const std::vector<ExecCase> cases = {
        {"env GDK_BACKEND=x11 /usr/bin/firefox %u",
         {"env", "GDK_BACKEND=x11", "/usr/bin/firefox"},
         "/usr/bin/firefox"},
        {"\"/opt/My App/bin/app\" --new-window",
         {"/opt/My App/bin/app", "--new-window"},
         "/opt/My App/bin/app"},
        {"kitty --single-instance", {"kitty", "--single-instance"}, "kitty"},
        {"env FOO=1 /usr/bin/mpv --player-operation-mode=pseudo-gui -- %U",
         {"env", "FOO=1", "/usr/bin/mpv", "--player-operation-mode=pseudo-gui", "--"},
         "/usr/bin/mpv"},
        // env as a path, and assignments without env, are passed over too.
        {"/usr/bin/env A=1 B=2 vlc --x=1", {"/usr/bin/env", "A=1", "B=2", "vlc", "--x=1"}, "vlc"},
        {"A=1 code", {"A=1", "code"}, "code"},
        {"myenv run", {"myenv", "run"}, "myenv"},
        {"env A=1", {"env", "A=1"}, std::nullopt},
        // A shell starts no program of its own.
        {"sh -c \"exec foo --bar\"", {"sh", "-c", "exec foo --bar"}, std::nullopt},
        {"/bin/sh -c 'foo'", {"/bin/sh", "-c", "foo"}, std::nullopt},
        {"env X=1 sh -c foo", {"env", "X=1", "sh", "-c", "foo"}, std::nullopt},
        {"'sh' -c foo", {"sh", "-c", "foo"}, std::nullopt},
        {"/usr/bin/sh -c foo", {"/usr/bin/sh", "-c", "foo"}, "/usr/bin/sh"},
        // Empty values and blanks.
        {"", {}, std::nullopt},
        {" \t ", {}, std::nullopt},
        {"  a   b\tc  ", {"a", "b", "c"}, "a"},
        // Quotes: not part of the word, can join a word, hold the other quote and blanks.
        {"foo\"bar baz\"qux", {"foobar bazqux"}, "foobar bazqux"},
        {"'it''s' x", {"its", "x"}, "its"},
        {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}, "it's"},
        {"\"\" app ''", {"app"}, "app"},
        {"'' \"\"", {}, std::nullopt},
        // Words that quotes or escapes break up are joined; the next word starts afresh.
        {"ab'cd'ef g", {"abcdef", "g"}, "abcdef"},
        {"\"a b\"c d", {"a bc", "d"}, "a bc"},
        {"\"ab\"\"cd\" x'y' z", {"abcd", "xy", "z"}, "abcd"},
        {"\"a\\bc\" d", {"abc", "d"}, "abc"},
        {"FOO=\"1 2\" app", {"FOO=1 2", "app"}, "app"},
        // Backslash: kept outside quotes, escapes the next character inside them.
        {"a\\ b", {"a\\", "b"}, "a\\"},
        {"\"a\\\"b\" c", {"a\"b", "c"}, "a\"b"},
        {"\"a\\\\b\"", {"a\\b"}, "a\\b"},
        {"\"a\\%b\" c", {"a%b", "c"}, "a%b"},
        {"'\\é'", {"é"}, "é"},
        {"app \"abc\\", {"app", "abc"}, "app"},
        {"app \"abc\\  ", {"app", "abc"}, "app"},
        // "%" ends the cutting, inside or outside quotes.
        {"app --x %f more words", {"app", "--x"}, "app"},
        {"app ab%cd ef", {"app", "ab"}, "app"},
        {"\"ab%cd\" ef", {"ab"}, "ab"},
        {"%f app", {}, std::nullopt},
        // A quote that never closes runs to the end (trailing blanks are trimmed first).
        {"app \"two words  ", {"app", "two words"}, "app"},
        // Unicode white space separates words outside quotes and is kept inside them.
        {"app\u00A0--x\u2003y", {"app", "--x", "y"}, "app"},
        {"\u3000app\u2028", {"app"}, "app"},
        {"\"a\u00A0b\" c", {"a\u00A0b", "c"}, "a\u00A0b"},
        {"caf\u00E9 --x", {"caf\u00E9", "--x"}, "caf\u00E9"},
        {"app\u200Bx", {"app\u200Bx"}, "app\u200Bx"},  // zero width space is not white space
    };
    for (const ExecCase& c : cases) {
        // The brackets make leading and trailing blanks of the value visible in a failure message.
        SCOPED_TRACE("exec: [" + c.exec + "]");
        EXPECT_EQ(split_exec_words(c.exec), c.words);
        // The program is checked from the same text as the words, so a row that fails here alone
        // points at the choice of the program and not at the cutting.
        EXPECT_EQ(exec_program(c.exec), c.program);
    }
}

// Sandboxed programs, as their exports write them.
TEST(ExecProgram, FlatpakExportsRunTheirCommandOrTheirApplicationId) {
    // Holds no words, since these rows are about which program is chosen from a flatpak or snap
    // line and not about how it is cut.
    struct Case {
        std::string exec;
        std::optional<std::string> program;
    };
    // For "flatpak run --branch=stable --arch=x86_64 io.mpv.Mpv @@ %U @@" the options after run
    // are passed over, io.mpv.Mpv is the application id, and its last part in lower case is mpv.
    // An empty --command= counts as none, so the Okular row falls back to the id and gives okular.
    const std::vector<Case> cases = {
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=firefox "
         "--file-forwarding org.mozilla.firefox @@u %u @@",
         "firefox"},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=/app/bin/org.gnome.eog "
         "org.gnome.eog %U",
         "/app/bin/org.gnome.eog"},
        // Without --command= the last part of the application id, lower-cased.
        {"flatpak run --branch=stable --arch=x86_64 io.mpv.Mpv @@ %U @@", "mpv"},
        {"env FLATPAK_X=1 /var/lib/flatpak/exports/bin/flatpak run org.videolan.VLC", "vlc"},
        {"flatpak run --command= org.kde.Okular %U", "okular"},
        // Options after the application id belong to the program, not to flatpak.
        {"flatpak run com.example.Viewer --command=other", "viewer"},
        // Anything but "run", or no application id: flatpak itself.
        {"/usr/bin/flatpak update", "/usr/bin/flatpak"},
        {"flatpak run --arch=x86_64", "flatpak"},
        {"/usr/bin/flatpak", "/usr/bin/flatpak"},
        // Snap exports already resolve through the path.
        {"env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop "
         "/snap/bin/firefox %u",
         "/snap/bin/firefox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("exec: [" + c.exec + "]");
        EXPECT_EQ(exec_program(c.exec), c.program);
    }
}

// The byte \xc3 opens a two-byte sequence in UTF-8, but the next byte here is the closing quote.
// Cutting that trusted the first byte would take the quote into the character and leave the word
// open. The expected words show that a broken byte stands alone and that the quote still closes.
TEST(ExecWords, InvalidBytesAreKeptAsCharacters) {
    EXPECT_EQ(split_exec_words("a\xff b \"c\xc3\""), (Words{"a\xff", "b", "c\xc3"}));
}

// A named text and the record expected from it. The name goes into the trace, so it should say
// which rule the row is about.
struct ParseCase {
    std::string name;
    std::string text;
    ParsedDesktopFile expected;
};

// Fills the record by position, so the arguments must follow the order of the members in
// ParsedDesktopFile, and the members after exec keep their defaults. In the tables {} means that
// the key was not read, while "" means that it was read with an empty value; the two compare as
// different.
ParsedDesktopFile parsed(bool application, std::optional<std::string> name,
                         std::optional<std::string> exec) {
    return ParsedDesktopFile{application, std::move(name), std::move(exec)};
}

// The same with the keys that decide whether an entry can run and which types it opens.
ParsedDesktopFile parsed(bool application, std::optional<std::string> name,
                         std::optional<std::string> exec, std::optional<std::string> mime_types,
                         std::optional<std::string> try_exec, bool hidden) {
    // Also by position: mime_types, try_exec and hidden must stay the fourth, fifth and sixth
    // members. Two optional strings that changed places would still compile.
    return ParsedDesktopFile{application,           std::move(name),     std::move(exec),
                             std::move(mime_types), std::move(try_exec), hidden};
}

// Two rules meet in this table. Name and Name[en] share one slot, which the first line of either
// kind fills, so "Name=" followed by "Name=Late" leaves an empty name. Type, Exec, MimeType,
// TryExec and Hidden are overwritten by later lines, so "Exec=first" followed by "Exec=second --x"
// gives the second.
TEST(DesktopFileParser, ReadsTheDesktopEntryGroup) {
    // What was read survives a change of group. In the row with two Desktop Entry groups, the Type
    // of the first still holds after the action group, and the action's Name does not take the
    // slot, so the name of the reopened group comes out as Later.
    const std::vector<ParseCase> cases = {
        {"plain", "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\n",
         parsed(true, "Firefox", "firefox %u")},
        {"lines before the first header are ignored",
         "Type=Application\nName=Early\n[Desktop Entry]\nExec=x\n", parsed(false, {}, "x")},
        {"other groups are ignored",
         "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser\n"
         "[Desktop Action new-window]\nName=New Window\nExec=browser --new-window\nType=Link\n",
         parsed(true, "Browser", "browser")},
        {"a second Desktop Entry group is read again",
         "[Desktop Entry]\nType=Application\n[Desktop Action x]\nName=Action\n"
         "[Desktop Entry]\nName=Later\n",
         parsed(true, "Later", {})},
        {"Name[en] first wins", "[Desktop Entry]\nName[en]=English\nName=Plain\n",
         parsed(false, "English", {})},
        {"Name first wins", "[Desktop Entry]\nName=Plain\nName[en]=English\nName=Again\n",
         parsed(false, "Plain", {})},
        {"other localised names are ignored",
         "[Desktop Entry]\nName[pt_BR]=Navegador\nName[en_GB]=Browser GB\nName=Browser\n",
         parsed(false, "Browser", {})},
        {"an empty name counts", "[Desktop Entry]\nName=\nName=Late\n", parsed(false, "", {})},
        {"the last Exec wins", "[Desktop Entry]\nExec=first\nExec=second --x\n",
         parsed(false, {}, "second --x")},
        {"the last Type wins", "[Desktop Entry]\nType=Application\nType=Link\n",
         parsed(false, {}, {})},
        {"Type Link", "[Desktop Entry]\nType=Link\nName=L\n", parsed(false, "L", {})},
        {"no Type", "[Desktop Entry]\nName=N\nExec=n\n", parsed(false, "N", "n")},
        {"keys and values compare exactly",
         "[Desktop Entry]\ntype=Application\nType=application\nNAME=x\nexec=y\n",
         parsed(false, {}, {})},
        {"the header compares exactly", "[desktop entry]\nType=Application\n",
         parsed(false, {}, {})},
        {"CRLF lines", "[Desktop Entry]\r\nType=Application\r\nName=A\r\nExec=a\r\n",
         parsed(true, "A", "a")},
        {"last line without line feed", "[Desktop Entry]\nType=Application\nExec=tail",
         parsed(true, {}, "tail")},
        {"comments and blank lines", "# c\n\n[Desktop Entry]\n  # Name=Hidden\n\t\nName=Shown\n",
         parsed(false, "Shown", {})},
        {"key and value are trimmed, split at the first equals sign",
         "  [Desktop Entry]  \n Type = Application \nName =  A b  \nExec= env A=1 foo \n",
         parsed(true, "A b", "env A=1 foo")},
        {"a line without an equals sign is ignored", "[Desktop Entry]\nName\nName=Real\n",
         parsed(false, "Real", {})},
        {"escapes are not decoded", "[Desktop Entry]\nName=A\\sB\nExec=a\\sb\n",
         parsed(false, "A\\sB", "a\\sb")},
        {"Unicode white space is trimmed",
         "\u00A0[Desktop Entry]\u2003\n\u3000Name\u2003=\u00A0Foo Bar\u00A0\n"
         "Type=Application\u2029\n",
         parsed(true, "Foo Bar", {})},
        {"a header after Unicode white space in an ignored group",
         "[Other]\n\u00A0[Desktop Entry]\nType=Application\n", parsed(true, {}, {})},
        {"empty text", "", parsed(false, {}, {})},
        {"MimeType, TryExec and Hidden",
         "[Desktop Entry]\nType=Application\nTryExec=loupe\nExec=loupe %U\n"
         "MimeType=image/png;image/jpeg;\nHidden=true\n",
         parsed(true, {}, "loupe %U", "image/png;image/jpeg;", "loupe", true)},
        {"the last of each wins, values are trimmed",
         "[Desktop Entry]\nMimeType=a/b;\nTryExec=one\nHidden=true\n MimeType = c/d; \n"
         "TryExec =  two \nHidden=false\n",
         parsed(false, {}, {}, "c/d;", "two", false)},
        {"Hidden is a boolean as GLib reads one", "[Desktop Entry]\nHidden=1\n",
         parsed(false, {}, {}, {}, {}, true)},
        {"anything else is not true", "[Desktop Entry]\nHidden=True\n",
         parsed(false, {}, {}, {}, {}, false)},
        {"an empty TryExec is kept as empty", "[Desktop Entry]\nTryExec=\n",
         parsed(false, {}, {}, {}, "", false)},
        {"the keys of other groups and near misses are ignored",
         "[Desktop Entry]\nMimeTypes=x/y;\nTryExecs=a\nHiddenX=true\nMimeType[de]=q/r;\n"
         "[Desktop Action x]\nMimeType=a/b;\nTryExec=b\nHidden=true\n",
         parsed(false, {}, {})},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedDesktopFile got = parse_desktop_file(c.text);
        // Compares just the six members that parsed() can set. Comparing whole records would fail
        // for rows such as the one with Name[pt_BR], whose translated name has a member of its own
        // that the expected record leaves unset.
        EXPECT_EQ(got.is_application, c.expected.is_application);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.exec, c.expected.exec);
        EXPECT_EQ(got.mime_types, c.expected.mime_types);
        EXPECT_EQ(got.try_exec, c.expected.try_exec);
        EXPECT_EQ(got.hidden, c.expected.hidden);
    }
}

TEST(DesktopFileParser, ReadsIconTerminalAndCategories) {
    // A text without an Icon line expects an empty string and not an unset value, so a missing
    // icon and an empty one read alike.
    struct Case {
        std::string name;
        std::string text;
        std::string icon;
        bool terminal_emulator;
        bool terminal;
    };
    // Categories is cut at the semicolons and its pieces are compared whole:
    // "System;TerminalEmulator;" has the piece TerminalEmulator and gives true, while
    // "X-TerminalEmulator" merely contains the word and gives false. A later line replaces the
    // earlier verdict, so "TerminalEmulator;" followed by "Utility;" ends as false.
    const std::vector<Case> cases = {
        {"none", "[Desktop Entry]\nType=Application\n", "", false, false},
        {"xterm's lines",
         "[Desktop Entry]\nName=XTerm\nExec=xterm\nIcon=mini.xterm\nTerminal=false\n"
         "Type=Application\nCategories=System;TerminalEmulator;\n",
         "mini.xterm", true, false},
        {"a terminal program", "[Desktop Entry]\nExec=vim %F\nTerminal=true\nIcon=gvim\n", "gvim",
         false, true},
        {"the last of each wins, trimmed",
         "[Desktop Entry]\nIcon=first\nIcon = /usr/share/pixmaps/x.png \nTerminal=true\n"
         "Terminal=false\nCategories=TerminalEmulator;\nCategories=Utility;\n",
         "/usr/share/pixmaps/x.png", false, false},
        {"Terminal=1 is true, True is not", "[Desktop Entry]\nTerminal=1\n", "", false, true},
        {"True is not true", "[Desktop Entry]\nTerminal=True\n", "", false, false},
        {"categories compare exactly, piece by piece",
         "[Desktop Entry]\nCategories=TerminalEmulators;terminalemulator;X-TerminalEmulator\n", "",
         false, false},
        {"the last piece needs no semicolon", "[Desktop Entry]\nCategories=System;TerminalEmulator\n",
         "", true, false},
        {"translated and other groups' keys are ignored",
         "[Desktop Entry]\nIcon[de]=de\nIconX=x\n[Desktop Action new]\nIcon=action\n"
         "Terminal=true\nCategories=TerminalEmulator;\n",
         "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedDesktopFile got = parse_desktop_file(c.text);
        EXPECT_EQ(got.icon, c.icon);
        EXPECT_EQ(got.terminal_emulator, c.terminal_emulator);
        EXPECT_EQ(got.terminal, c.terminal);
        // Holds the plain reading to rows with known answers too. It is the measure for the random
        // tests below, where no expected values are written down.
        EXPECT_TRUE(got == testing::parse_plainly(c.text));
    }
}

TEST(DesktopFileParser, ShowsTheNameOfTheLanguage) {
    // Both languages are checked on the same text, because a line meant for one of them can change
    // what the other falls back to. Unset means that there is no name to show.
    struct Case {
        std::string name;
        std::string text;
        std::optional<std::string> portuguese;
        std::optional<std::string> english;
    };
    // Portuguese takes Name[pt_BR], then Name[pt], then the bare Name; English takes Name[en_US],
    // then Name[en], then Name. With "Name[en]=English" before "Name=Plain" the shared name slot
    // holds English, yet Portuguese must show Plain, so the bare Name has to be remembered apart
    // from that slot.
    const std::vector<Case> cases = {
        {"no translations", "[Desktop Entry]\nName=Atril\n", "Atril", "Atril"},
        {"no name at all", "[Desktop Entry]\nType=Application\n", std::nullopt, std::nullopt},
        {"atril's lines",
         "[Desktop Entry]\nName=Atril Document Viewer\nName[pt]=Visualizador de documentos Atril\n"
         "Name[pt_BR]=Visualizador de documentos Atril BR\nName[en_GB]=Atril Document Viewer GB\n",
         "Visualizador de documentos Atril BR", "Atril Document Viewer"},
        {"Name[pt] when there is no Name[pt_BR]",
         "[Desktop Entry]\nName[pt]=Editor\nName=Editor EN\n", "Editor", "Editor EN"},
        {"English: Name[en_US], then Name[en], then Name",
         "[Desktop Entry]\nName=Plain\nName[en]=En\nName[en_US]=Us\n", "Plain", "Us"},
        {"Name[en] before Name: Portuguese still shows Name",
         "[Desktop Entry]\nName[en]=English\nName=Plain\n", "Plain", "English"},
        {"the first of each key counts",
         "[Desktop Entry]\nName[pt_BR]=Um\nName[pt_BR]=Dois\nName=A\nName=B\n", "Um", "A"},
        {"only a translation", "[Desktop Entry]\nName[pt_BR]=S\u00F3 portugu\u00EAs\n",
         "S\u00F3 portugu\u00EAs", std::nullopt},
        {"other regions and modifiers are not ours",
         "[Desktop Entry]\nName[pt_PT]=PT\nName[pt_BR@x]=M\nName[en_GB]=GB\nName=N\n", "N", "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedDesktopFile got = parse_desktop_file(c.text);
        EXPECT_EQ(shown_name(got, Lang::portuguese), c.portuguese);
        EXPECT_EQ(shown_name(got, Lang::english), c.english);
        EXPECT_TRUE(got == testing::parse_plainly(c.text));
    }
}

TEST(ExecOpensFiles, FindsTheFileAndUrlFieldCodes) {
    // Field codes have to be read in pairs from the left. In "%%%f" the first two signs make one
    // literal percent sign and the third begins %f, which gives true. In "100%%f" the pair uses up
    // both signs and leaves a plain f. A search for the text "%f" would find it in both. A single
    // percent sign at the end has no letter after it and counts as nothing.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"mousepad %U", true},
        {"thunar --bulk-rename %F", true},
        {"/usr/lib/firefox-esr/firefox-esr %u", true},
        {"/usr/bin/vlc --started-from-file bluray://%f", true},
        {"mousepad --preferences", false},
        {"xfce4-terminal", false},
        {"app %i %c %k", false},
        {"printf 100%%f", false},  // "%%" is a percent sign
        {"app %%%f", true},
        {"app %", false},
        {"", false},
    };
    for (const auto& [exec, expected] : cases) {
        SCOPED_TRACE(exec);
        EXPECT_EQ(exec_opens_files(exec), expected);
    }
}

// The list is cut at the semicolons and a type must equal a whole piece, upper and lower case
// included. A search for the type as part of the text would accept "text/plai" in "text/plain;".
TEST(DeclaresMimeType, ComparesEachTypeOfTheListExactly) {
    EXPECT_TRUE(declares_mime_type("text/plain;", "text/plain"));
    EXPECT_TRUE(declares_mime_type("text/plain;application/x-zerosize;", "application/x-zerosize"));
    EXPECT_TRUE(declares_mime_type("inode/directory", "inode/directory"));  // no final ";"
    EXPECT_TRUE(declares_mime_type(";;image/png;;", "image/png"));
    EXPECT_FALSE(declares_mime_type("text/plain;", "text/plai"));
    // No piece of the list can hold a semicolon, so a type asked for with one matches nothing,
    // even though the same characters stand in the list.
    EXPECT_FALSE(declares_mime_type("text/plain;", "text/plain;"));
    EXPECT_FALSE(declares_mime_type("Text/Plain;", "text/plain"));
    // After its last semicolon the list has an empty piece, which an empty type would equal if
    // empty pieces were compared. Asking for no type must not succeed.
    EXPECT_FALSE(declares_mime_type("text/plain;", ""));
    EXPECT_FALSE(declares_mime_type("", "text/plain"));
    EXPECT_FALSE(declares_mime_type("x-content/video-bluray", "video/mp4"));
}

// Lines are found in blocks of bytes: keys must be seen wherever lines start and end relative to
// those blocks, after lines longer than a block and after runs of empty lines.
TEST(DesktopFileParser, FindsLinesAtEveryOffset) {
    // The line with the name starts at byte 27 + pad: 16 bytes for the header line, 8 for
    // "Comment=" and 3 line feeds. With pad from 0 to 139 that start passes through every position
    // of a 64-byte block twice, and the Comment line itself grows past two blocks.
    for (std::size_t pad = 0; pad < 140; ++pad) {
        // The Type line comes last, so its value must be recognised with a carriage return behind
        // it, and also where the text simply stops without a line feed.
        for (const char* ending : {"\n", "\r\n", ""}) {
            const std::string text = "[Desktop Entry]\nComment=" + std::string(pad, 'c') +
                                     "\n\n\n" + std::string(pad % 7, ' ') + "Name=N" +
                                     std::to_string(pad) + "\nExec=" + std::string(pad, 'e') +
                                     "-x\nType=Application" + ending;
            SCOPED_TRACE("pad " + std::to_string(pad) + ", ending [" + ending + "]");
            const ParsedDesktopFile got = parse_desktop_file(text);
            EXPECT_TRUE(got.is_application);
            EXPECT_EQ(got.name, "N" + std::to_string(pad));
            EXPECT_EQ(got.exec, std::string(pad, 'e') + "-x");
        }
    }
}

using testing::parse_plainly;

// The parser passes most lines over by their first bytes and finds line ends in blocks; random
// files of keys, near-miss keys, white space of every kind and long lines must read as the plain
// way reads them.
TEST(DesktopFileParser, AgreesWithThePlainReadingOnRandomFiles) {
    // A value is glued straight onto each start, so a start without an equals sign can still
    // become a key line: "Type" and "a=b" make "Typea=b". "[Desktop Entry]" stays an exact header
    // only when the empty value is drawn; with other values it becomes one more near miss.
    const std::vector<std::string> starts = {"Type=",
                                             "Type =",
                                             "Type\t=",
                                             "Type\u00A0=",
                                             "Typed=",
                                             "Type",
                                             "TryExec=",
                                             "TryExec =",
                                             "TryExe=",
                                             "Terminal=",
                                             "Terminal =",
                                             "TerminalX=",
                                             "Icon=",
                                             "Icon =",
                                             "Icon[de]=",
                                             "Categories=",
                                             "Categories\u00A0=",
                                             "Name[pt_BR]=",
                                             "Name[pt_BR] =",
                                             "Name[pt]=",
                                             "Name[pt_PT]=",
                                             "Name[en_US]=",
                                             "Name[en_US]x=",
                                             "MimeType=",
                                             "MimeType\u00A0=",
                                             "MimeTypes=",
                                             "MimeType[de]=",
                                             "Hidden=",
                                             "Hidden =",
                                             "HiddenX=",
                                             "Exec=",
                                             "Exec =",
                                             "Exec\u2003=",
                                             "ExecX=",
                                             "Exec[de]=",
                                             "Name=",
                                             "Name =",
                                             "Name[en]=",
                                             "Name[en] =",
                                             "Name[en_GB]=",
                                             "Name[de]=",
                                             "Name [en]=",
                                             "NameX=",
                                             "Name\u3000=",
                                             "Name[en]x=",
                                             "GenericName=",
                                             "Comment[ru]=",
                                             "#Name=",
                                             "=Name",
                                             "[Desktop Entry]",
                                             "[Desktop Action new]",
                                             "[Desktop Entry",
                                             "[desktop entry]",
                                             "",
                                             " ",
                                             "\u00A0",
                                             "\u2028"};
    // The values of 70 and of more than 130 bytes make lines longer than one and two blocks of 64
    // bytes. "a=b" checks that a line is split at its first equals sign, and the empty value
    // leaves a key with nothing behind it.
    const std::vector<std::string> values = {"Application",
                                             "Link",
                                             "true",
                                             " 1 ",
                                             "false",
                                             "text/plain;image/png;",
                                             "System;TerminalEmulator;",
                                             "TerminalEmulator",
                                             " TerminalEmulator ;",
                                             "TerminalEmulators;",
                                             " Application ",
                                             "Application\u00A0",
                                             "firefox %u",
                                             "\u0422\u0435\u0440\u043C\u0438\u043D\u0430\u043B",
                                             "a=b",
                                             "",
                                             "  x  ",
                                             std::string(70, 'v'),
                                             std::string(130, 'w') + "\u00E9"};
    // Besides the usual endings there are empty lines, white space before the line feed, both
    // ASCII and not, and a doubled carriage return, so that trimming has to take more than one
    // character off the end.
    const std::vector<std::string> ends = {"\n", "\r\n", "\n\n", " \n", "\u00A0\n", "\r\r\n"};
    // The seed is fixed and the standard defines what mt19937 yields, so a failing round is the
    // same on the next run. Adding or removing a draw in the loop changes the files that come
    // after it.
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        // One file in four starts without the header. Its keys must be ignored until a header
        // turns up among the drawn lines, if one does.
        std::string text = random() % 4 == 0 ? "" : "[Desktop Entry]\n";
        const unsigned lines = random() % 30;
        for (unsigned k = 0; k < lines; ++k) {
            // Two draws in three give no indentation, the third gives 0 to 3 blanks, so keys are
            // met both at the very start of a line and behind white space.
            text += std::string(random() % 3 == 0 ? random() % 4 : 0, ' ');
            text += starts[random() % starts.size()];
            text += values[random() % values.size()];
            text += ends[random() % ends.size()];
        }
        // The text is empty when the header was left out and no line was drawn, and pop_back on an
        // empty string is undefined. Where the last ending is a carriage return and a line feed,
        // the carriage return stays as the last byte of the file.
        if (random() % 2 == 0 && !text.empty()) text.pop_back();  // no final line feed
        SCOPED_TRACE(text);
        const ParsedDesktopFile expected = parse_plainly(text);
        const ParsedDesktopFile got = parse_desktop_file(text);
        ASSERT_NO_FATAL_FAILURE(expect_same_reading(got, expected));
    }
}

// The parser with its line starts found at one width, whatever the dispatch would pick; a width
// the processor lacks is skipped.
class DesktopFileParserAtWidth : public ::testing::TestWithParam<VectorWidth> {
  protected:
    // Skipping in SetUp also keeps the test body from running. The body asks the parser for this
    // very width, and an instruction that the processor does not have would end the whole test
    // program instead of failing one test.
    void SetUp() override {
        if (!processor_has(GetParam())) GTEST_SKIP() << "the processor lacks this width";
    }
    // Reads the text at the width of this test and compares it with the plain reading. The fatal
    // assertion inside leaves just this helper, so callers wrap the call again to end their test
    // at the first text that differs.
    void expect_plain_reading(const std::string& text) const {
        SCOPED_TRACE(text);
        const ParsedDesktopFile got = parse_desktop_file(text, GetParam());
        const ParsedDesktopFile expected = parse_plainly(text);
        ASSERT_NO_FATAL_FAILURE(expect_same_reading(got, expected));
    }
};

// Keys that are read, and near misses of them that must not be: a letter short or long, another
// translation, white space (ASCII or not) before the key or between it and "=", and headers.
const std::vector<std::string>& key_starts() {
    // Built on the first call and then shared by the tests and their widths. The entry that begins
    // with a NUL byte passes its length, 6, because a string made from the bare literal would stop
    // at the NUL and be empty.
    static const std::vector<std::string> starts = {
        "Type=",        "Type =",        "Type\t=",        "Type\u00A0=",   "Typ=",
        "Typed=",       "TryExec=",      "TryExe=",        "Terminal=",     "Termina=",
        "Exec=",        "Exec\t=",       "\u00A0Exec=",    "Exe=",          "ExecX=",
        "Name=",        "Nam=",          " Name=",         "\tName=",       "Name\u3000=",
        "Name[en]=",    "Name[en_GB]=",  "Name[en_US]=",   "Name[en_US",    "Name[pt]=",
        "Name[pt_BR]=", "Name[pt_PT]=",  "Name[de]=",      "Name[e]=",      "Name[",
        "MimeType=",    "MimeTyp=",      "Hidden=",        "Hidde=",        "Icon=",
        "Ico=",         "Categories=",   "Categorie=",     "Categories[x]=", "Comment=",
        "Comment[ru]=", "Keywords[ja]=", "GenericName=",   "X-Name=",       "#Name=",
        "=Name",        "\u2028Type=",   "\u0085Exec=",    "\u00E9Type=",   "\rName=",
        std::string("\0Name=", 6),       "[Desktop Entry]", "[Desktop Action new]",
        " [Desktop Entry]", "[Desktop Entry", "[desktop entry]", "[",    "T",
        "Ti",           "Tu",            "",               " ",             "\u00A0"};
    return starts;
}

// Short values only: both callers vary the length of the lines with translations that they put in
// between. The list includes white space around a value and text outside ASCII, since trimming
// must tell the two apart.
const std::vector<std::string>& key_values() {
    static const std::vector<std::string> values = {
        "Application", "Link", "true", " 1 ", "false", "text/plain;", "System;TerminalEmulator;",
        "firefox %u", "\u0422\u0435\u0440\u043C", "a=b", "", "  x  ", "Application\u00A0"};
    return values;
}

TEST_P(DesktopFileParserAtWidth, AgreesWithThePlainReadingOnRandomNearMissFiles) {
    const auto& starts = key_starts();
    const auto& values = key_values();
    const std::vector<std::string> ends = {"\n", "\r\n", "\n\n", " \n", "\u00A0\n", "\r\r\n"};
    std::mt19937 random(41);
    for (int round = 0; round < 4000; ++round) {
        std::string text = random() % 4 == 0 ? "" : "[Desktop Entry]\n";
        const unsigned lines = random() % 40;
        for (unsigned k = 0; k < lines; ++k) {
            // Translations of every length in between, so that the lines that are read start and
            // end at every offset of the 32- and 64-byte blocks.
            if (random() % 2 == 0) {
                // With its line feed this line is 13 to 102 bytes long, 12 of them for
                // "Comment[xx]=". It can be shorter than a 32-byte block or longer than a 64-byte
                // one, which moves the next line to a new position.
                text += "Comment[xx]=" + std::string(random() % 90, 'c') + "\n";
            }
            text += std::string(random() % 4 == 0 ? random() % 3 : 0, ' ');
            text += starts[random() % starts.size()];
            text += values[random() % values.size()];
            text += ends[random() % ends.size()];
        }
        if (random() % 2 == 0 && !text.empty()) text.pop_back();  // no final line feed
        ASSERT_NO_FATAL_FAILURE(expect_plain_reading(text));
    }
}

TEST_P(DesktopFileParserAtWidth, AgreesWithThePlainReadingOnFilesOfSeveralChunks) {
    // The lines are found a chunk of text at a time: files of up to four chunks, the keys and
    // near misses among runs of translations, so that they fall on every side of a chunk's end.
    const auto& starts = key_starts();
    const auto& values = key_values();
    std::mt19937 random(43);
    for (int round = 0; round < 40; ++round) {
        std::string text = "[Desktop Entry]\n";
        // The size aimed at runs from 16384 to 53151 bytes, the latter being 3 * 16384 + 3999.
        // Taking 16 KiB as the chunk, the largest files reach into a fourth one, and the random
        // rest keeps the end of the file away from a fixed place in its last chunk.
        const std::size_t size = 16 * 1024 * (1 + random() % 3) + random() % 4000;
        // The size is looked at between rounds, so a file may end somewhat past its target. A run
        // may also be empty, which puts two drawn keys on neighbouring lines.
        while (text.size() < size) {
            const unsigned run = random() % 30;
            for (unsigned k = 0; k < run; ++k) {
                // These translations begin like Name[en]= and Name[pt]=, so the first bytes of the
                // line do not settle whether it can be passed over; what follows the bracket has
                // to be looked at too.
                text += "Name[x" + std::to_string(k) + "]=" + std::string(random() % 60, 'n') + "\n";
            }
            text += starts[random() % starts.size()];
            text += values[random() % values.size()];
            text += random() % 8 == 0 ? "\r\n" : "\n";
        }
        // No check for an empty text is needed here, because the header is part of every one of
        // these files.
        if (random() % 2 == 0) text.pop_back();
        ASSERT_NO_FATAL_FAILURE(expect_plain_reading(text));
    }
}

TEST_P(DesktopFileParserAtWidth, ReadsEveryKeyAtEveryOffsetOfABlock) {
    // Each line starts, and the one after it ends, at every offset up to past two 64-byte
    // windows; the file ends with the line, with its line feed, or with more lines.
    const std::vector<std::string> endings = {"", "\n", "\r\n", "\nType=Application\n"};
    for (const std::string& start : key_starts()) {
        // In the first text below, the key starts at byte 36 + pad: 16 for the header line, 17 for
        // the Type line, 2 for "X=" and 1 for the line feed. That covers bytes 36 to 175, and so
        // every position of a 64-byte block.
        for (std::size_t pad = 0; pad < 140; ++pad) {
            for (const std::string& ending : endings) {
                // The "v" gives a key a value of one byte, and turns "[Desktop Entry]" into a line
                // that is no longer the exact header. The ending with a second Type line checks
                // that the line after the key is still found.
                const std::string text = "[Desktop Entry]\nType=Application\nX=" +
                                         std::string(pad, 'p') + "\n" + start + "v" + ending;
                ASSERT_NO_FATAL_FAILURE(expect_plain_reading(text));
                // The same with the line first in the file, and alone after a long line.
                ASSERT_NO_FATAL_FAILURE(expect_plain_reading(std::string(pad % 3, ' ') + start +
                                                             "\n[Desktop Entry]\n" + start + "v"));
                // The file stops right after the start, so for a key the equals sign is the last
                // byte and the value is empty. The parser has to end there without counting on a
                // byte behind it.
                ASSERT_NO_FATAL_FAILURE(expect_plain_reading(
                    "[Desktop Entry]\n" + std::string(pad, 'q') + "\n" + start));
            }
        }
    }
}

TEST_P(DesktopFileParserAtWidth, ReadsFilesWithNulBytesAndNoLineFeeds) {
    for (std::size_t size = 0; size < 140; ++size) {
        std::string text = "[Desktop Entry]\nName=A";
        // The run of NUL bytes moves the line feed behind it through the positions of a block. It
        // also shows up code that takes a NUL for the end of the text, as that would lose the Type
        // line.
        text.append(size, '\0');
        text += "\nType=Application";
        ASSERT_NO_FATAL_FAILURE(expect_plain_reading(text));
        // One line, no line feed anywhere.
        ASSERT_NO_FATAL_FAILURE(expect_plain_reading(std::string(size, 'N')));
        // The densest case for finding lines: each byte is a line feed, so every byte of a full
        // block ends a line and no line has any content.
        ASSERT_NO_FATAL_FAILURE(expect_plain_reading(std::string(size, '\n')));
    }
    // A NUL byte is a byte of the value like any other.
    static constexpr char kWithNul[] = "[Desktop Entry]\nName=A\0B\nType=Application";
    // The length is passed because the text holds a NUL, where a string made from the pointer
    // alone would stop. One is taken off because sizeof also counts the NUL that ends the literal.
    const ParsedDesktopFile parsed =
        parse_desktop_file(std::string(kWithNul, sizeof kWithNul - 1), GetParam());
    EXPECT_EQ(parsed.name, std::string("A\0B", 3));
    EXPECT_TRUE(parsed.is_application);
}

// Makes the tests of the fixture above run once for each width of the list; width_name gives the
// name shown for it. A TEST_P has no values to run with until it is instantiated.
INSTANTIATE_TEST_SUITE_P(Widths, DesktopFileParserAtWidth, testing::kEveryWidth,
                         testing::width_name);

// A temporary tree with a user applications folder and two system ones.
class DesktopScan : public ::testing::Test {
  protected:
    // Keeps the entries and programs of the machine out of the results. The user folder is
    // searched first, then sys1, then sys2, and a TryExec without a slash is looked up in bin.
    // None of these folders is made here: they appear when a test writes into them.
    void SetUp() override {
        env_.set("HOME", tmp_.path());
        env_.set("XDG_DATA_HOME", tmp_.file("user"));
        env_.set("XDG_DATA_DIRS", tmp_.file("sys1") + ":" + tmp_.file("sys2"));
        env_.set("PATH", tmp_.file("bin"));
    }

    // Writes an application entry into user, sys1 or sys2.
    std::string app(const std::string& folder, const std::string& file, const std::string& name,
                    const std::string& exec) {
        // Returns the path of the written file, which a test can use as the target of a link.
        // Folders missing on the way are made by the write, so file may itself contain a slash, as
        // in "sub/inner.desktop".
        return tmp_.write(
            folder + "/applications/" + file,
            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
    }

    // Keeps the order of the scan. Tests that expect several entries from one folder sort first,
    // because a directory listing has no fixed order; with one entry per folder the list can be
    // compared as it is, which also checks the order of the folders.
    static std::vector<std::string> ids(const std::vector<DesktopEntry>& entries) {
        std::vector<std::string> out;
        for (const DesktopEntry& entry : entries) out.push_back(entry.desktop_id.str());
        return out;
    }

    // Gives a pointer into the caller's vector, or null when no entry has the id. The vector must
    // outlive the pointer, so a result that is to be read needs the entries in a variable first.
    // The first match is returned, so a duplicate would go unnoticed here; tests check the number
    // of entries for that.
    static const DesktopEntry* by_id(const std::vector<DesktopEntry>& entries,
                                     const std::string& id) {
        for (const DesktopEntry& entry : entries) {
            if (entry.desktop_id == id) return &entry;
        }
        return nullptr;
    }

    testing::TempDir tmp_;
    // Declared after tmp_ and so destroyed before it, as members go in reverse order: the
    // variables are let go while the folder they point into is still held.
    testing::EnvGuard env_;
};

TEST_F(DesktopScan, NoFoldersGiveNothing) { EXPECT_TRUE(scan_desktop_entries().empty()); }

TEST_F(DesktopScan, BuildsEntriesFromFiles) {
    app("user", "firefox.desktop", "Firefox", "env MOZ=1 /usr/bin/firefox %u");
    tmp_.write("user/applications/noname.desktop", "[Desktop Entry]\nType=Application\n");
    app("user", "shell.desktop", "Shell", "sh -c 'x'");
    app("user", ".desktop", "Bare", "bare");

    std::vector<DesktopEntry> entries = scan_desktop_entries();
    std::sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        return a.desktop_id < b.desktop_id;
    });
    // After the id come the name, the program, the types and whether the Exec line takes files; %u
    // makes the last one true for Firefox. A file without a Name shows its id instead, and one
    // without a program of its own, such as the shell entry, is still an entry.
    const std::vector<DesktopEntry> expected = {
        {".desktop", "Bare", "bare"},
        {"firefox.desktop", "Firefox", "/usr/bin/firefox", "", true},
        {"noname.desktop", "noname.desktop", std::nullopt},
        {"shell.desktop", "Shell", std::nullopt},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(DesktopScan, KeepsIconNamesOfTheLanguagesAndTerminalKeys) {
    tmp_.write("sys1/applications/org.gnome.gThumb.desktop",
               "[Desktop Entry]\nName=gThumb\nName[pt_BR]=gThumb BR\nName[en_GB]=gThumb GB\n"
               "Exec=gthumb %U\nIcon=org.gnome.gThumb\nTerminal=false\nType=Application\n"
               "MimeType=image/png;\n");
    tmp_.write("sys1/applications/debian-xterm.desktop",
               "[Desktop Entry]\nName=XTerm\nExec=xterm\nIcon=mini.xterm\nTerminal=false\n"
               "Type=Application\nCategories=System;TerminalEmulator;\n");
    tmp_.write("sys1/applications/vim.desktop",
               "[Desktop Entry]\nName[en]=Vim EN\nName=Vim\nName[en_US]=Vim US\nExec=vim %F\n"
               "Terminal=true\nType=Application\nMimeType=text/plain;\n");
    tmp_.write("sys1/applications/plain.desktop",
               "[Desktop Entry]\nName=Plain\nName[pt]=Plain\nExec=plain\nType=Application\n");

    // The four files lie in one folder, so their order is open. They are fetched by id below, and
    // the size check makes sure that nothing else came along.
    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    ASSERT_EQ(entries.size(), 4u);
    const DesktopEntry* gthumb = by_id(entries, "org.gnome.gThumb.desktop");
    ASSERT_NE(gthumb, nullptr);
    EXPECT_EQ(gthumb->icon, "org.gnome.gThumb");
    EXPECT_EQ(gthumb->name, "gThumb");
    EXPECT_EQ(entry_name(*gthumb, Lang::portuguese), "gThumb BR");
    EXPECT_EQ(entry_name(*gthumb, Lang::english), "gThumb");
    EXPECT_FALSE(gthumb->terminal_emulator);
    EXPECT_FALSE(gthumb->terminal);

    const DesktopEntry* xterm = by_id(entries, "debian-xterm.desktop");
    ASSERT_NE(xterm, nullptr);
    EXPECT_EQ(xterm->icon, "mini.xterm");
    EXPECT_TRUE(xterm->terminal_emulator);
    EXPECT_FALSE(xterm->terminal);
    // No translated names: nothing is kept beside the name.
    EXPECT_EQ(xterm->name_pt, "");
    EXPECT_EQ(xterm->name_en, "");

    const DesktopEntry* vim = by_id(entries, "vim.desktop");
    ASSERT_NE(vim, nullptr);
    EXPECT_TRUE(vim->terminal);
    // Name[en] stands first in the file and so becomes the name. Portuguese must still show the
    // bare Name and English Name[en_US], so three different names of this file have to survive the
    // scan.
    EXPECT_EQ(vim->name, "Vim EN");
    EXPECT_EQ(entry_name(*vim, Lang::portuguese), "Vim");
    EXPECT_EQ(entry_name(*vim, Lang::english), "Vim US");

    const DesktopEntry* plain = by_id(entries, "plain.desktop");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name_pt, "");  // the same as the name
    EXPECT_EQ(entry_name(*plain, Lang::portuguese), "Plain");
}

TEST_F(DesktopScan, UserFolderComesFirstAndWins) {
    // The files are written in another order than the folders are searched, so the result cannot
    // come out right merely by following the order in which they were made.
    app("sys1", "editor.desktop", "System Editor", "/usr/bin/editor");
    app("sys2", "viewer.desktop", "Viewer", "viewer");
    app("user", "editor.desktop", "My Editor", "/home/me/bin/editor");

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"editor.desktop", "viewer.desktop"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "My Editor");
    EXPECT_EQ(entries[0].program, "/home/me/bin/editor");
}

TEST_F(DesktopScan, SameFolderTwiceGivesNoDuplicates) {
    // The second visit to the folder offers a.desktop again, and the id taken on the first visit
    // keeps it out.
    env_.set("XDG_DATA_DIRS", tmp_.file("sys1") + ":" + tmp_.file("sys1"));
    app("sys1", "a.desktop", "A", "a");
    EXPECT_EQ(ids(scan_desktop_entries()), (std::vector<std::string>{"a.desktop"}));
}

TEST_F(DesktopScan, SkippedFilesDoNotHideLaterOnes) {
    // The three files in the user's folder are skipped for different reasons: Type=Link, no Type
    // at all, and a byte that makes the text invalid UTF-8. None of them may claim its id, or the
    // usable file of that name in a system folder would be lost.
    tmp_.write("user/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\n");
    app("sys1", "link.desktop", "Real Link", "real-link");
    tmp_.write("user/applications/notype.desktop", "[Desktop Entry]\nName=No Type\nExec=x\n");
    app("sys1", "notype.desktop", "Typed", "typed");
    tmp_.write("user/applications/latin1.desktop",
               "[Desktop Entry]\nType=Application\nName=Caf\xe9\nExec=latin\n");
    app("sys2", "latin1.desktop", "Cafe", "utf");

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_NE(by_id(entries, "link.desktop"), nullptr);
    EXPECT_EQ(by_id(entries, "link.desktop")->name, "Real Link");
    ASSERT_NE(by_id(entries, "notype.desktop"), nullptr);
    EXPECT_EQ(by_id(entries, "notype.desktop")->name, "Typed");
    ASSERT_NE(by_id(entries, "latin1.desktop"), nullptr);
    EXPECT_EQ(by_id(entries, "latin1.desktop")->program, "utf");
}

// An entry whose TryExec program is missing cannot run, and GLib opens a file of the same name in
// a later folder instead; a file that says Hidden=true was deleted by the user, whatever its
// type, and no file of its name in a later folder counts either.
TEST_F(DesktopScan, LeavesOutEntriesThatCannotRunOrWereDeleted) {
    // PATH holds nothing but the bin folder of this tree, so eog is the one program that a TryExec
    // without a slash can find.
    tmp_.write_executable("bin/eog", "#!/bin/sh\n");
    // Its name can be found through PATH but it may not be executed, so finding the file is not
    // enough. The user's no-bit.desktop is left out and the one from sys1 takes its place.
    tmp_.write("bin/not-executable", "#!/bin/sh\n");
    const std::string absolute = tmp_.write_executable("opt/viewer", "#!/bin/sh\n");
    // Loupe was removed, its entry left behind in the user's folder.
    tmp_.write("user/applications/org.gnome.Loupe.desktop",
               "[Desktop Entry]\nName=Image Viewer\nExec=loupe %U\nTryExec=loupe\n"
               "Type=Application\nMimeType=image/png;\n");
    tmp_.write("user/applications/eog.desktop",
               "[Desktop Entry]\nName=Eog\nTryExec=eog\nExec=eog %U\nType=Application\n"
               "MimeType=image/png;image/gif;\n");
    tmp_.write("user/applications/absolute.desktop",
               "[Desktop Entry]\nName=Absolute\nTryExec=" + absolute +
                   "\nExec=viewer\nType=Application\n");
    tmp_.write("user/applications/gone-absolute.desktop",
               "[Desktop Entry]\nName=Gone\nTryExec=" + tmp_.file("opt/gone") +
                   "\nExec=viewer\nType=Application\n");
    tmp_.write("user/applications/no-bit.desktop",
               "[Desktop Entry]\nName=No Bit\nTryExec=not-executable\nExec=x\nType=Application\n");
    // The parser keeps this TryExec as an empty string. The scan must treat that like no TryExec
    // at all, or the entry would be left out for want of a program without a name.
    tmp_.write("user/applications/empty-try.desktop",
               "[Desktop Entry]\nName=Empty\nTryExec=\nExec=x\nType=Application\n");
    // A missing TryExec program hides nothing: the system's file of that name counts.
    app("sys1", "no-bit.desktop", "System No Bit", "sysx");
    // Deleted by the user: with and without a type, and a Hidden=false that deletes nothing.
    tmp_.write("user/applications/firefox.desktop",
               "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\nHidden=true\n");
    // Without a Type this file is no application, and files skipped for that reason hide nothing.
    // Hidden therefore has to be looked at before the type, or the entry for vlc in sys2 would
    // come back.
    tmp_.write("user/applications/vlc.desktop", "[Desktop Entry]\nHidden=true\n");
    tmp_.write("user/applications/shown.desktop",
               "[Desktop Entry]\nType=Application\nName=Shown\nExec=shown\nHidden=false\n");
    app("sys1", "firefox.desktop", "System Firefox", "firefox");
    app("sys2", "vlc.desktop", "System VLC", "vlc");
    // Left out of menus, but still an application.
    tmp_.write("user/applications/kitty-open.desktop",
               "[Desktop Entry]\nType=Application\nName=kitty URL Launcher\n"
               "Exec=kitty +open %U\nNoDisplay=true\n");

    std::vector<DesktopEntry> entries = scan_desktop_entries();
    std::sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        return a.desktop_id < b.desktop_id;
    });
    // The program comes from Exec and not from TryExec: the entry with the absolute TryExec
    // expects "viewer". firefox.desktop and vlc.desktop are missing although system folders hold
    // both, while kitty-open.desktop stays despite its NoDisplay.
    const std::vector<DesktopEntry> expected = {
        {"absolute.desktop", "Absolute", "viewer"},
        {"empty-try.desktop", "Empty", "x"},
        {"eog.desktop", "Eog", "eog", "image/png;image/gif;", true},
        {"kitty-open.desktop", "kitty URL Launcher", "kitty", "", true},
        {"no-bit.desktop", "System No Bit", "sysx"},
        {"shown.desktop", "Shown", "shown"},
    };
    // Comes before the full comparison so that a missing or surplus entry shows up as a short list
    // of ids.
    EXPECT_EQ(ids(entries), ids(expected));
    EXPECT_EQ(entries, expected);

    // Without PATH, a TryExec program without a slash is found nowhere.
    env_.unset("PATH");
    // The vector is a temporary and is gone after this statement, so the pointer is compared with
    // null here and not kept.
    EXPECT_EQ(by_id(scan_desktop_entries(), "eog.desktop"), nullptr);
}

// Hundreds of names across three folders: the first added entry of each name wins, files that
// were skipped hide nothing, and no name comes out twice.
TEST_F(DesktopScan, ManyNamesAcrossFolders) {
    // The user folder gets 200 names, 67 of them links that do not count, which leaves 133
    // entries. sys1 has app0 to app399 and sys2 app300 to app499, so 500 different names remain.
    for (int i = 0; i < 200; ++i) {
        const std::string file = "app" + std::to_string(i) + ".desktop";
        if (i % 3 == 0) {
            tmp_.write("user/applications/" + file, "[Desktop Entry]\nType=Link\nName=Link\n");
        } else {
            app("user", file, "user", "u");
        }
    }
    for (int i = 0; i < 400; ++i) app("sys1", "app" + std::to_string(i) + ".desktop", "sys1", "s");
    for (int i = 300; i < 500; ++i)
        app("sys2", "app" + std::to_string(i) + ".desktop", "sys2", "t");

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    ASSERT_EQ(entries.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        const std::string file = "app" + std::to_string(i) + ".desktop";
        SCOPED_TRACE(file);
        const DesktopEntry* entry = by_id(entries, file);
        ASSERT_NE(entry, nullptr);
        // Following the rule: app4 comes from the user folder, app3 is a link there and so comes
        // from sys1, app350 is in both system folders and sys1 is searched first, and app450 is in
        // sys2 alone.
        const char* expected = i < 200 && i % 3 != 0 ? "user" : i < 400 ? "sys1" : "sys2";
        EXPECT_EQ(entry->name, expected);
    }
}

// A data path of forty folders: the descriptors of the first folders stay open from their
// listing to their reading, the later ones are opened again; every folder's files are read
// either way, in the path's order, and a folder missing from the path's middle is passed over.
TEST_F(DesktopScan, LongDataPathReadsEveryFolderInOrder) {
    std::string dirs;
    for (int f = 0; f < 40; ++f) {
        const std::string folder = "d" + std::to_string(f);
        if (!dirs.empty()) dirs += ":";
        dirs += tmp_.file(folder);
        // The folder is already part of the path at this point, so the scan meets a name that does
        // not exist between two that do.
        if (f == 7) continue;  // never made
        app(folder, "own" + std::to_string(f) + ".desktop", folder, "x");
        // The shared name is taken from the first folder that holds it.
        if (f % 5 == 3) app(folder, "shared.desktop", folder, "x");
    }
    // Replaces the two system folders set up by the fixture. The user folder was not made in this
    // test, so entries can come from these forty names alone.
    env_.set("XDG_DATA_DIRS", dirs);

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    // 39 folders have an entry of their own, as number 7 was not made. The shared id adds one
    // more, although eight folders hold it, from d3 to d38 in steps of five.
    ASSERT_EQ(entries.size(), 39u + 1u);
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE(f);
        const DesktopEntry* entry = by_id(entries, "own" + std::to_string(f) + ".desktop");
        if (f == 7) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->name, "d" + std::to_string(f));
        }
    }
    const DesktopEntry* shared = by_id(entries, "shared.desktop");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name, "d3");
}

TEST_F(DesktopScan, SkipsFilesThatAreNotUtf8) {
    const std::vector<std::string> bad = {
        "\xff",
        "\x80",
        "\xc3",
        "\xc0\x80",
        "\xc1\xbf",
        "\xe0\x9f\xbf",
        "\xed\xa0\x80",
        "\xe2\x82",
        "\xf0\x8f\xbf\xbf",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\xf0\x9f\x98",
        "\xc3\x28",
        "\xe2\x28\xa1",
    };
    // Each piece goes into two files. In the first, a line feed and the Exec line follow it, so a
    // sequence that is cut short meets an ordinary byte; in the second the file ends with it, so
    // the check must notice the missing bytes without looking past the end.
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Invalid bytes late in a long ASCII line, and at the very end of the file.
        tmp_.write(
            "user/applications/bad" + std::to_string(i) + ".desktop",
            "[Desktop Entry]\nType=Application\nName=0123456789abcdefghij" + bad[i] + "\nExec=x\n");
        tmp_.write("user/applications/end" + std::to_string(i) + ".desktop",
                   "[Desktop Entry]\nType=Application\nExec=x\nName=a" + bad[i]);
    }
    // One valid name with characters outside ASCII has to come through. Without it, a scan that
    // refused every such file would pass this test.
    tmp_.write("user/applications/good.desktop",
               "[Desktop Entry]\nType=Application\nName=\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
               "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\nExec=x\n");
    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"good.desktop"}));
}

// Valid and invalid sequences right after another character outside ASCII, at every offset
// within a block of sixteen bytes, so that each lands both inside and across blocks.
TEST_F(DesktopScan, ChecksUtf8AtEveryOffset) {
    const std::vector<std::string> good = {
        "\xc2\x80",     "\xdf\xbf",         "\xe0\xa0\x80",
        "\xed\x9f\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf",
    };
    const std::vector<std::string> bad = {
        "\xe2\x82\x28",
        "\xf0\x9f\x98\x28",
        "\xf0\x9f\x28\x80",
        "\xed\xa0\x80",
        "\xe0\x80\x80",
        "\xf4\x90\x80\x80",
        "\xc2",
        "\xbf",
    };
    std::vector<std::string> expected;
    // The tested sequence starts at byte 40 + pad: 33 bytes for the first two lines, 5 for "Name="
    // and 2 for the character before it. From 40 to 57 that covers the sixteen positions of a
    // block and two of them again.
    for (int pad = 0; pad < 18; ++pad) {
        const std::string before = "[Desktop Entry]\nType=Application\nName=" +
                                   std::string(static_cast<std::size_t>(pad), 'x') + "\xc3\xa9";
        for (std::size_t i = 0; i < good.size(); ++i) {
            const std::string file = "good" + std::to_string(pad) + "-" + std::to_string(i);
            // The files have no Exec line. They still count as entries, without a program, so the
            // encoding alone decides whether a file appears.
            tmp_.write("user/applications/" + file + ".desktop", before + good[i] + "z\n");
            expected.push_back(file + ".desktop");
        }
        for (std::size_t i = 0; i < bad.size(); ++i) {
            const std::string file = "bad" + std::to_string(pad) + "-" + std::to_string(i);
            tmp_.write("user/applications/" + file + ".desktop", before + bad[i] + "z\n");
        }
    }
    std::vector<std::string> got = ids(scan_desktop_entries());
    std::sort(got.begin(), got.end());
    // Both lists are sorted as text, which puts good10-0 before good2-0; they need the same order,
    // not a numeric one. The 18 shifts of 6 valid pieces make 108 names, and one invalid file let
    // through would make the lists differ.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST_F(DesktopScan, SkipsNamesAndKindsThatDoNotQualify) {
    app("user", "bad\xff.desktop", "Bad Name", "bad");
    // The ending is compared with upper and lower case kept apart, and it must be the very end of
    // the name, which also rules out the backup file with its tilde.
    app("user", "upper.Desktop", "Upper", "upper");
    app("user", "backup.desktop~", "Backup", "backup");
    // Folders below applications are not entered: neither the plain one here nor the one whose own
    // name looks like an entry adds anything to the result.
    app("user", "sub/inner.desktop", "Inner", "inner");
    // A folder whose name ends with .desktop, holding a file the scan must not see.
    app("user", "folder.desktop/x.desktop", "In Folder", "x");
    // A control character in the name would end up inside mimeapps.list as lines of its own.
    app("user", "e\n[Removed Associations]\nx.desktop", "Injected", "ed");
    app("user", "tab\there.desktop", "Tab", "tab");
    // DEL is a control character that lies above the printable ASCII range, so a check for bytes
    // below the blank alone would let this name through.
    app("user", "del\x7f.desktop", "Delete", "del");
    app("user", "good.desktop", "Good", "good");
    // A name outside ASCII is as good as a plain one when it is valid UTF-8.
    app("user", "caf\xc3\xa9.desktop", "Cafe", "cafe");

    std::vector<std::string> got = ids(scan_desktop_entries());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"caf\xc3\xa9.desktop", "good.desktop"}));
}

TEST_F(DesktopScan, FollowsSymbolicLinks) {
    // The target lies outside the data path and does not end in .desktop, so the link is the one
    // way to reach it. The id is taken from the name of the link, the rest from the file it leads
    // to.
    const std::string target = app("elsewhere", "real.txt", "Linked", "linked");
    // Nothing is written into the user folder through tmp_ in this test, and symlink makes no
    // folders, so both levels are made by hand, the outer one first.
    ASSERT_EQ(::mkdir(tmp_.file("user").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tmp_.file("user/applications").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(target.c_str(), tmp_.file("user/applications/linked.desktop").c_str()), 0);
    // This link appears in the listing but leads nowhere. The failed opening must cost this one
    // entry and not the rest of the folder.
    ASSERT_EQ(::symlink(tmp_.file("missing").c_str(),
                        tmp_.file("user/applications/dangling.desktop").c_str()),
              0);

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    const std::vector<DesktopEntry> expected = {{"linked.desktop", "Linked", "linked"}};
    EXPECT_EQ(entries, expected);
}

TEST_F(DesktopScan, PipeNamedLikeAnEntryIsSkippedWithoutBlocking) {
    app("user", "good.desktop", "Good", "good");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A scan that
    // opened it like a regular file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(tmp_.file("user/applications/pipe.desktop").c_str(), 0644), 0);
    EXPECT_EQ(ids(scan_desktop_entries()), (std::vector<std::string>{"good.desktop"}));
}

TEST_F(DesktopScan, ReadsLargeFilesWhole) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    // The translations add up to about 569,000 bytes, well below the size limit tested next. The
    // one Exec line comes after them, so a reader that took just the first buffer of the file
    // would find no program.
    for (int i = 0; i < 20000; ++i) text += "Comment[x" + std::to_string(i) + "]=padding text\n";
    text += "Exec=at-the-end\n";
    tmp_.write("user/applications/big.desktop", text);
    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].program, "at-the-end");
}

TEST_F(DesktopScan, FilesPastTheSizeLimitAreSkippedUnread) {
    // Up to 4 MiB a file is read; past it, it counts as unreadable. A sparse file of terabytes
    // costs nothing to make and would exhaust the memory of a reader that trusted its size.
    const std::string head = "[Desktop Entry]\nType=Application\nName=Edge\nExec=edge\n";
    // Makes a valid entry of exactly the given size, which must not be less than that of the head,
    // or the subtraction below would wrap around. The filling is comment lines, so what the entry
    // says stays the same at every size.
    auto padded = [&](std::size_t size) {
        std::string text = head;
        while (text.size() + 21 <= size) text += "# padding padding pa\n";
        // Fills what is left after the lines of 21 bytes, at most 20 bytes. For 4194304 bytes the
        // head takes 53, then 199726 lines fit and 5 signs remain; one byte more gives 6.
        text += std::string(size - text.size(), '#');
        return text;
    };
    // The pair sits on both sides of the limit: 4194304 bytes are still read, 4194305 are not.
    // Their contents differ in padding alone, so the size must be what decides.
    tmp_.write("user/applications/at_limit.desktop", padded(4 << 20));
    tmp_.write("user/applications/past_limit.desktop", padded((4 << 20) + 1));
    const std::string huge = tmp_.write("user/applications/huge.desktop", head);
    // The shift is done in off_t, as 8 << 40 does not fit into an int. The file grows to 8 TiB
    // without its blocks being written, and it still begins with a valid entry, so just its size
    // can rule it out.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{8} << 40), 0);
    // A link is not shown as a regular file by the listing: the size is asked for at once.
    ASSERT_EQ(::symlink(huge.c_str(), tmp_.file("user/applications/link.desktop").c_str()), 0);
    // An ordinary file beside the refused ones shows that they do not end the reading of the
    // folder.
    app("user", "small.desktop", "Small", "small");

    std::vector<std::string> got = ids(scan_desktop_entries());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"at_limit.desktop", "small.desktop"}));
}

}  // namespace
}  // namespace vorlen
