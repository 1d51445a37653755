// In a sanitizer build, what the programs a test starts report goes to files of that test
// (log_path), and a test that fails prints them: a window's report would otherwise stay in a
// file the test never shows. A report from a test that passed fails the run all the same.
// The test process itself keeps reporting on its standard error.

#if defined(__SANITIZE_ADDRESS__)

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen::testing {
namespace {

constexpr const char* kOptionVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

class SanitizerReports : public ::testing::EmptyTestEventListener {
  public:
    SanitizerReports() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/vorlen-sanitizer-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        for (const char* name : kOptionVariables) {
            const char* value = std::getenv(name);
            original_.push_back(value != nullptr ? value : "");
        }
    }

    ~SanitizerReports() override {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // The reports of tests that passed: the run fails on them at the end.
    const std::vector<std::string>& unexpected() const { return unexpected_; }

    void OnTestStart(const ::testing::TestInfo& test) override {
        if (folder_.empty()) return;
        prefix_ = std::string(test.test_suite_name()) + "." + test.name();
        std::replace(prefix_.begin(), prefix_.end(), '/', '_');
        for (std::size_t i = 0; i < std::size(kOptionVariables); ++i) {
            const std::string& before = original_[i];
            const std::string value =
                (before.empty() ? "" : before + ":") + "log_path=" + folder_ + "/" + prefix_;
            ::setenv(kOptionVariables[i], value.c_str(), 1);
        }
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (folder_.empty()) return;
        for (std::size_t i = 0; i < std::size(kOptionVariables); ++i) {
            if (original_[i].empty()) {
                ::unsetenv(kOptionVariables[i]);
            } else {
                ::setenv(kOptionVariables[i], original_[i].c_str(), 1);
            }
        }
        std::vector<std::string> reports;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix_ + ".", 0) == 0) reports.push_back(entry.path().string());
        }
        std::sort(reports.begin(), reports.end());
        for (const std::string& report : reports) {
            const std::string text = read_file(report).value_or("(unreadable)\n");
            std::printf("---- sanitizer report of a process of %s: %s\n%s---- end of report\n",
                        prefix_.c_str(), report.c_str(), text.c_str());
            if (test.result() != nullptr && test.result()->Passed()) unexpected_.push_back(report);
            std::filesystem::remove(report, error);
        }
        std::fflush(stdout);
    }

  private:
    std::string folder_;
    std::vector<std::string> original_;
    std::string prefix_;
    std::vector<std::string> unexpected_;
};

// Fails the run when a test that passed left a report.
class FailOnUnexpectedReports : public ::testing::Environment {
  public:
    explicit FailOnUnexpectedReports(const SanitizerReports& reports) : reports_(reports) {}
    void TearDown() override {
        for (const std::string& report : reports_.unexpected()) {
            ADD_FAILURE() << "a process started by a test that passed reported an error: "
                          << report;
        }
    }

  private:
    const SanitizerReports& reports_;
};

[[maybe_unused]] const bool kRegistered = [] {
    auto* reports = new SanitizerReports;
    ::testing::UnitTest::GetInstance()->listeners().Append(reports);
    ::testing::AddGlobalTestEnvironment(new FailOnUnexpectedReports(*reports));
    return true;
}();

}  // namespace
}  // namespace vorlen::testing

#endif
