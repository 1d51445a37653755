#include "detect/line_starts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/vector_width_names.h"

namespace vorlen {
namespace {

// The lines the parser must see: a header, white space or a byte outside ASCII first, the first
// two bytes of a key it reads, or Name and the translations of it that it reads.
bool must_be_read(std::string_view text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    if (line.empty()) return false;
    const auto first = static_cast<unsigned char>(line[0]);
    if (first == '[' || first <= ' ' || first >= 0x80) return true;
    for (const char* key : {"Ty", "Tr", "Te", "Ex", "Mi", "Hi", "Ic", "Ca"}) {
        if (line.starts_with(key)) return true;
    }
    if (text.starts_with("Name") && text.size() > 4) {
        const auto after = static_cast<unsigned char>(text[4]);
        if (after == '=' || after == ' ' || (after >= '\t' && after <= '\r') || after >= 0x80) {
            return true;
        }
    }
    for (const char* key : {"Name[en]", "Name[en_US]", "Name[pt]", "Name[pt_BR]"}) {
        if (line.starts_with(key)) return true;
    }
    return false;
}

TEST(MayReadLine, LetsEveryLineThatMattersThroughAndFewOthers) {
    int extra = 0;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            if (must_be_read(text)) {
                ASSERT_TRUE(may_read_line(text)) << first << " " << second;
            } else if (may_read_line(text)) {
                ++extra;
            }
        }
    }
    // Only pairs of the same first letter as a key's pass without being one ("Tu", "Na").
    EXPECT_LE(extra, 16);
    EXPECT_FALSE(may_read_line(""));
    EXPECT_FALSE(may_read_line("\nType=Application"));
}

TEST(MayReadLine, TellsTheNamesThatAreReadFromTheOtherTranslations) {
    struct Case {
        std::string text;
        bool read;
    };
    const std::vector<Case> cases = {
        {"Name=Firefox", true},          {"Name =Firefox", true},
        {"Name\t=x", true},              {"Name\u3000=x", true},
        {"Name", false},                 {"Name\n=x", true},
        {"Name[en]=x", true},            {"Name[en] =x", true},
        {"Name[en_US]=x", true},         {"Name[pt]=x", true},
        {"Name[pt_BR]=x", true},         {"Name[en_GB]=x", false},
        {"Name[pt_PT]=x", false},        {"Name[de]=x", false},
        {"Name[e]=x", false},            {"Name[en", false},
        {"Name[en\n]=x", false},         {"Name[en_US", false},
        {"Name[pt_BR\n]", false},        {"Nam=x", false},
        {"NameX=x", false},              {"Names=x", false},
        {"Name[EN]=x", false},           {"Name[ru]=\u0418\u043C\u044F", false},
        {"Comment[en]=x", false},        {"GenericName=x", false},
        {"Keywords[pt_BR]=x", false},    {" Name=x", true},
        {"\u00A0Name[de]=x", true},      {"[Desktop Entry]", true},
        {"Categories=x", true},          {"Categorie=x", true},
        {"Comment=x", false},            {"X-Name=x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(may_read_line(c.text), c.read);
        EXPECT_EQ(must_be_read(c.text), c.read);
    }
    // Random short lines of the letters of the keys: no line the parser must see is missed.
    const std::string letters = "Name[enptUSBR_]= \n\xC2\xA0TyCa";
    std::mt19937 random(13);
    for (int round = 0; round < 200000; ++round) {
        std::string text(random() % 14, ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        if (random() % 2 == 0) text.replace(0, std::min<std::size_t>(4, text.size()), "Name");
        if (must_be_read(text)) {
            ASSERT_TRUE(may_read_line(text)) << ::testing::PrintToString(text);
        }
    }
}

// The line finder at one width, whatever the dispatch would pick; a width the processor lacks is
// skipped.
class LineStartsAtWidth : public ::testing::TestWithParam<VectorWidth> {
  protected:
    void SetUp() override {
        if (!processor_has(GetParam())) GTEST_SKIP() << "the processor lacks this width";
    }

    // Walks the text as the parser does, and against the plain search for every line.
    void expect_plain_walk(const std::string& text) const {
        SCOPED_TRACE(::testing::PrintToString(text));
        std::vector<std::size_t> expected;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            if (may_read_line(std::string_view(text).substr(pos))) expected.push_back(pos);
            pos = end + 1;
        }
        LineStarts lines(text, GetParam());
        std::vector<std::size_t> got;
        for (std::size_t pos = lines.next_start(0); pos < text.size();) {
            got.push_back(pos);
            const std::size_t end = lines.line_end(pos);
            ASSERT_EQ(end, std::min(text.find('\n', pos), text.size())) << pos;
            pos = end < text.size() ? lines.next_start(end + 1) : text.size();
        }
        ASSERT_EQ(got, expected);
    }
};

TEST_P(LineStartsAtWidth, FindsTheSameLinesAsThePlainSearch) {
    const std::vector<std::string> starts = {
        "Type=", "Name[de]=", "Name[en]=", "Name=", "Name[pt_BR]=", "Comment[ru]=", "Exec=",
        "Keywords=", "[Desktop Entry]", " ",
        "\u00A0", "\r", "Tu", "C", "N", "", "#", "Ca", "\xFF", std::string(1, '\0')};
    std::mt19937 random(5);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const unsigned lines = random() % 20;
        for (unsigned k = 0; k < lines; ++k) {
            text += starts[random() % starts.size()];
            text += std::string(random() % 80, static_cast<char>('a' + random() % 26));
            if (random() % 8 != 0) text += '\n';
        }
        ASSERT_NO_FATAL_FAILURE(expect_plain_walk(text));
    }
}

// Lines made of the bytes that the first bytes of the keys read share a low or a high half
// with ("S" and "#" with "C", "K" with "[", "D" with "T", "G", "X"...), of the second bytes of
// those keys and their look-alikes, of "Name[" and the letters after it, and of blanks, control
// bytes and bytes outside ASCII: a test on the halves of bytes must let every line that is read
// through, however the bytes fall.
TEST_P(LineStartsAtWidth, FindsLinesMadeOfBytesThatLookAlike) {
    const std::string alphabet =
        "CNTEMHI[ SKDGX#3c^nNameyrexicaoqYRXI[]=_enptUSBR\t\r\x0B\x01\x1F\x80\xA0\xC2\xFF";
    const std::vector<std::string> heads = {"Name[",  "Name[e", "Name[p", "Name[es]", "Name[pl]",
                                            "Nam",    "Name",   "Ty",     "Tr",       "Te",
                                            "Ex",     "Mi",     "Hi",     "Ic",       "Ca",
                                            "Co",     "Sa",     "Ka",     "Da",       "#a"};
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const unsigned lines = random() % 30;
        for (unsigned k = 0; k < lines; ++k) {
            if (random() % 2 == 0) text += heads[random() % heads.size()];
            const unsigned length = random() % 12;
            for (unsigned i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
            if (random() % 6 != 0) text += '\n';
        }
        ASSERT_NO_FATAL_FAILURE(expect_plain_walk(text));
    }
}

TEST_P(LineStartsAtWidth, FindsLinesAtEveryOffsetAndAtTheEnd) {
    // A line that matters after a run of length n: it starts at every offset of the 64-byte
    // windows and at the text's last bytes, where the window is copied out.
    for (std::size_t n = 0; n < 200; ++n) {
        for (const char* line :
             {"Name=x", "N", "[", "Na", "\n", "Co", "Type", "Name[pt_BR]", "Name[pt_BR", "Name"}) {
            ASSERT_NO_FATAL_FAILURE(expect_plain_walk(std::string(n, 'c') + "\n" + line));
            ASSERT_NO_FATAL_FAILURE(expect_plain_walk(std::string(n, 'c') + "\n" + line + "\n"));
            ASSERT_NO_FATAL_FAILURE(expect_plain_walk(std::string(n, '\n') + line));
            ASSERT_NO_FATAL_FAILURE(expect_plain_walk(line + std::string(n, 'c') + "\nIcon"));
        }
    }
}

TEST_P(LineStartsAtWidth, PassesOverTheTranslationsOfADesktopFile) {
    // A file as desktop files are: a translation for every language of Name, Comment, Keywords
    // and GenericName, and a few keys that are read among them. Every width visits exactly the
    // lines that are read.
    const std::vector<std::string> languages = {"ar", "de", "en_GB", "es", "fr", "ja", "pl",
                                                "pt_PT", "ru", "zh_CN", "el", "eo", "pa"};
    const std::vector<std::string> read = {"[Desktop Entry]",   "Name=Files",
                                           "Name[en]=Files",    "Name[pt_BR]=Arquivos",
                                           "Exec=nautilus %U", "Type=Application",
                                           "Icon=org.gnome.Nautilus",
                                           "Categories=GNOME;Utility;",
                                           "MimeType=inode/directory;", "Terminal=false"};
    const std::vector<std::string> kinds = {"Comment", "Keywords", "GenericName",
                                            "X-GNOME-FullName"};
    std::string text;
    std::vector<std::size_t> expected;
    for (std::size_t k = 0; k < read.size(); ++k) {
        expected.push_back(text.size());
        text += read[k] + "\n";
        for (const std::string& language : languages) {
            text += kinds[k % kinds.size()] + "[" + language + "]=" +
                    std::string(10 + 7 * k % 40, 'x') + "\n";
            text += "Name[" + language + "]=" + std::string(5 + 3 * k % 20, 'n') + "\n";
        }
    }
    LineStarts lines(text, GetParam());
    std::vector<std::size_t> got;
    for (std::size_t pos = lines.next_start(0); pos < text.size();) {
        got.push_back(pos);
        pos = lines.next_start(lines.line_end(pos) + 1);
    }
    EXPECT_EQ(got, expected);
}

TEST_P(LineStartsAtWidth, FindsLinesAcrossChunks) {
    // Texts of several chunks: lines to read and translations of every length, runs of very
    // short lines (more line starts to a 64-byte word than the walk writes out unasked), lines
    // that start or end at each byte around a chunk's end, and a line longer than a chunk.
    const std::vector<std::string> starts = {"Name=", "Name[de]=", "Name[pt_BR]=", "Comment[ru]=",
                                             "Type=", "Exec=",     "[Desktop Entry]", "X-A=",
                                             " ",     "N",         "Na",          ""};
    std::mt19937 random(29);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const std::size_t size = LineStarts::kChunkSize * (1 + random() % 3) + random() % 3000;
        while (text.size() < size) {
            const unsigned kind = random() % 10;
            if (kind == 0) {
                text += std::string(random() % 6, '\n');
            } else if (kind == 1 && round % 6 == 0) {
                text += std::string(LineStarts::kChunkSize + random() % 100, 'x') + "\n";
            } else {
                text += starts[random() % starts.size()];
                text += std::string(random() % (kind == 2 ? 3 : 70), 'v');
                text += '\n';
            }
        }
        if (random() % 2 == 0) text.pop_back();
        ASSERT_NO_FATAL_FAILURE(expect_plain_walk(text));
    }
    // A line to read that starts at each byte around the end of the first chunk, and a line
    // feed at each of them.
    for (std::size_t at = LineStarts::kChunkSize - 70; at < LineStarts::kChunkSize + 70; ++at) {
        std::string text(at - 1, 'c');
        text += "\nName=x\nComment[de]=y\nName[en]=z\n";
        text += std::string(100, 'd');
        ASSERT_NO_FATAL_FAILURE(expect_plain_walk(text));
        text = std::string(at, 'c') + "\n" + std::string(30, 'e') + "\nType=A";
        ASSERT_NO_FATAL_FAILURE(expect_plain_walk(text));
    }
}

TEST_P(LineStartsAtWidth, WalksAnEmptyText) {
    LineStarts lines(std::string_view(), GetParam());
    EXPECT_EQ(lines.next_start(0), 0u);
    EXPECT_EQ(lines.line_end(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Widths, LineStartsAtWidth, testing::kEveryWidth, testing::width_name);

}  // namespace
}  // namespace vorlen
