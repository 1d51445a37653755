#pragma once
// The programs' icons, found and decoded on a thread of their own so that the window's first
// frame never waits for them. The drawing thread asks for icons and takes those that arrived;
// the loader tells it that some did through a callback, from its own thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/icon_image.h"

namespace vorlen {

// One icon to find: the Icon value, the size and scale the theme is asked for, and the side in
// pixels of the square it is decoded into.
struct IconRequest {
    std::string name;
    int size = 0;
    int scale = 1;
    int side = 0;
    bool operator==(const IconRequest&) const = default;
};

// One answer: the request, and its picture, or none when no file was found or it did not decode.
struct LoadedIcon {
    IconRequest request;
    std::optional<IconImage> image;
};

// Where the icons are looked for: the user's theme and the base folders (icon_theme.h), read
// once, by the loader's thread, when the first request arrives.
struct IconSearch {
    std::string theme;
    std::vector<std::string> base_folders;
};

class IconLoader {
  public:
    // Starts the thread. `arrived` is called on the loader's thread each time answers wait to be
    // taken where none did before.
    IconLoader(IconSearch search, std::function<void()> arrived);
    // Stops after the icon in hand and joins the thread; answers not taken are dropped.
    ~IconLoader();
    IconLoader(const IconLoader&) = delete;
    IconLoader& operator=(const IconLoader&) = delete;

    // Adds requests to the end of the queue.
    void request(std::vector<IconRequest> requests);
    // The answers that arrived since the last call, in the order they were asked.
    std::vector<LoadedIcon> take_arrived();
    // Whether every request made so far has been answered and taken.
    bool idle();

  private:
    void run();

    IconSearch search_;
    std::function<void()> arrived_callback_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<IconRequest> queue_;
    std::vector<LoadedIcon> arrived_;
    bool working_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vorlen
