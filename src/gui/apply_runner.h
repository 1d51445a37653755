#pragma once
// Apply off the drawing thread: the window hands a copy of its model to a thread of its own,
// which runs Apply's writes and outside programs on it; the drawing thread keeps drawing, reads
// which category is under way and takes the copy back when Apply has ended.

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "catalog/category.h"
#include "gui/selector_app.h"

namespace vorlen {

class ApplyRunner {
  public:
    // `wake` is called on the Apply thread each time there is something new to show: a category
    // started, or Apply ended. It must be safe to call from another thread.
    explicit ApplyRunner(std::function<void()> wake);
    // Waits for the running Apply as finish() does.
    ~ApplyRunner();
    ApplyRunner(const ApplyRunner&) = delete;
    ApplyRunner& operator=(const ApplyRunner&) = delete;

    // Starts Apply on `work`, a copy of the model; false (and nothing started) while one runs
    // or its result has not been taken yet.
    bool start(SelectorApp work);
    // True from start() until take_finished() has handed back the result.
    bool busy() const;
    // The category whose files and programs are under way; none before the first.
    std::optional<Category> current() const;
    // The model after Apply, once; none while it still runs or when nothing ran.
    std::optional<SelectorApp> take_finished();
    // Lets the category under way end, skips the others, and waits for the thread: no file is
    // left half written and no program Apply started is left running.
    void finish();

  private:
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::thread thread_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<Category> current_;
    std::optional<SelectorApp> finished_;
};

}  // namespace vorlen
