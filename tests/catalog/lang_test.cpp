/*
 * Checks how the language is chosen from the locale variables and then used to pick between two
 * texts. The fixture clears the variables first, so each test starts with none set and the
 * machine's own locale has no effect, and it puts them back at the end.
 */
#include "catalog/lang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vorlen {
namespace {

// In order of precedence, first to last; saved_ and the values array below are matched to it by
// index.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Saves the four locale variables and restores them after each case.
class LangTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kLocaleVariables) {
            const char* value = std::getenv(name);
            // Copied, as the pointer from getenv may not survive the unsetenv below; nullopt keeps
            // an unset variable apart from an empty one.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kLocaleVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kLocaleVariables[i]);
            }
        }
    }
    std::vector<std::optional<std::string>> saved_;
};

struct LangCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* language;
    Lang expected;
};

TEST_F(LangTest, FirstUsableVariableDecides) {
    // An empty value or one that is not valid UTF-8 passes the choice on: LC_ALL=C gives English
    // though LANG says pt_BR, while an empty LC_ALL lets LANG decide.
    const LangCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Lang::english},
        {nullptr, nullptr, "pt_BR.UTF-8", nullptr, Lang::portuguese},
        {"C", nullptr, "pt_BR.UTF-8", nullptr, Lang::english},
        {"", nullptr, "pt_BR.UTF-8", nullptr, Lang::portuguese},
        {nullptr, nullptr, nullptr, "pt_BR:en", Lang::portuguese},
        {nullptr, nullptr, "en_US.UTF-8", "pt_BR", Lang::english},
        {nullptr, nullptr, "PT", nullptr, Lang::portuguese},
        {nullptr, nullptr, "pt_PT.UTF-8", nullptr, Lang::portuguese},
        {nullptr, nullptr, "portuguese", nullptr, Lang::english},
        {nullptr, nullptr, "p", nullptr, Lang::english},
        {nullptr, "\xFF\xFE", "pt_BR", nullptr, Lang::portuguese},
        {nullptr, "pt_BR", "en_US", nullptr, Lang::portuguese},
        {nullptr, nullptr, "", "", Lang::english},
    };
    for (const LangCase& c : cases) {
        const char* values[] = {c.lc_all, c.lc_messages, c.lang, c.language};
        std::string trace;
        for (std::size_t i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(kLocaleVariables[i], values[i], 1);
                trace += std::string(kLocaleVariables[i]) + "=" + values[i] + " ";
            } else {
                // Without this, a value set by an earlier case would leak into this one.
                unsetenv(kLocaleVariables[i]);
            }
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(current_lang(), c.expected);
    }
}

TEST_F(LangTest, LocalizedPicksByLanguage) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(localized("olá", "hello"), "olá");
    EXPECT_EQ(localized(TextPair{"sim", "yes"}), "sim");
    // LANG still says Portuguese, but LC_ALL outranks it; the change must show at the next call,
    // so the language cannot be remembered from the first.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(localized("olá", "hello"), "hello");
}

}  // namespace
}  // namespace vorlen
