/*
 * Runs one Apply at a time on a worker thread that owns its copy of the model. start() moves the
 * copy in, the worker moves it into finished_ when done, and take_finished() hands it out. The
 * flags and the result are shared under mutex_, but thread_ is not guarded, so start(),
 * take_finished() and finish() must not run at the same time.
 */
#include "gui/apply_runner.h"

#include <exception>
#include <utility>

namespace vorlen {

ApplyRunner::ApplyRunner(std::function<void()> wake) : wake_(std::move(wake)) {}

ApplyRunner::~ApplyRunner() { finish(); }

bool ApplyRunner::start(SelectorApp work) {
    {
        std::lock_guard lock(mutex_);
        if (busy_) return false;
        busy_ = true;
        // A stop left over from finish() would otherwise cut the new run short.
        stop_ = false;
        current_.reset();
        finished_.reset();
    }
    // The thread of an earlier Apply has handed its result over and is ending, or has ended.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, work = std::move(work)]() mutable {
        ApplyProgress progress;
        progress.category_started = [this](Category category) {
            {
                std::lock_guard lock(mutex_);
                current_ = category;
            }
            if (wake_) wake_();
        };
        progress.stop = [this] {
            std::lock_guard lock(mutex_);
            return stop_;
        };
        work.apply_elsewhere = false;
        // What Apply throws would end the process from this thread: the window shows it instead.
        try {
            work.apply_choices(progress);
        } catch (const std::exception& error) {
            work.set_status(error.what(), true);
        }
        {
            std::lock_guard lock(mutex_);
            // Stored before the wake call below, so a window that wakes finds the result ready.
            finished_ = std::move(work);
        }
        if (wake_) wake_();
    });
    return true;
}

bool ApplyRunner::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

std::optional<Category> ApplyRunner::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::optional<SelectorApp> ApplyRunner::take_finished() {
    std::optional<SelectorApp> done;
    {
        std::lock_guard lock(mutex_);
        if (!finished_) return std::nullopt;
        done = std::move(finished_);
        finished_.reset();
        busy_ = false;
    }
    if (thread_.joinable()) thread_.join();
    return done;
}

void ApplyRunner::finish() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Joined with the mutex released: the worker still locks it to read stop_ and to store its
    // result, and would deadlock.
    if (thread_.joinable()) thread_.join();
}

}  // namespace vorlen
