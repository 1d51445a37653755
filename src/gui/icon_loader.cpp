/*
 * Runs one worker thread that turns queued icon requests into pictures. Requests enter queue_,
 * run() takes them one at a time, and answers gather in arrived_ until take_arrived empties it;
 * mutex_ guards both, together with the two flags. File work and the callback happen outside the
 * lock.
 */
#include "gui/icon_loader.h"

#include <utility>

#include "gui/icon_theme.h"

namespace vorlen {

IconLoader::IconLoader(IconSearch search, std::function<void()> arrived)
    : search_(std::move(search)), arrived_callback_(std::move(arrived)) {
    thread_ = std::thread([this] { run(); });
}

IconLoader::~IconLoader() {
    {
        // Set under the mutex so that the worker cannot test the flag, miss the change and then
        // sleep through the notification.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void IconLoader::request(std::vector<IconRequest> requests) {
    if (requests.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        for (IconRequest& request : requests) queue_.push_back(std::move(request));
    }
    wake_.notify_all();
}

std::vector<LoadedIcon> IconLoader::take_arrived() {
    const std::lock_guard lock(mutex_);
    return std::exchange(arrived_, {});
}

bool IconLoader::idle() {
    const std::lock_guard lock(mutex_);
    // working_ covers the time when a request has left the queue but its answer has not arrived
    // yet.
    return queue_.empty() && !working_ && arrived_.empty();
}

void IconLoader::run() {
    std::optional<IconThemeSet> themes;
    for (;;) {
        IconRequest request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
            working_ = true;
        }
        // The index files are read once, here, off the drawing thread.
        if (!themes) themes = load_icon_themes(search_.theme, search_.base_folders);
        LoadedIcon loaded{request, std::nullopt};
        if (const auto path = find_icon_file(*themes, request.name, request.size, request.scale)) {
            loaded.image = load_icon_image(*path, request.side);
        }
        bool first = false;
        {
            const std::lock_guard lock(mutex_);
            working_ = false;
            // Only the step from empty to non-empty calls back, after the lock is released, so the
            // callback may itself call take_arrived.
            first = arrived_.empty();
            arrived_.push_back(std::move(loaded));
        }
        if (first && arrived_callback_) arrived_callback_();
    }
}

}  // namespace vorlen
