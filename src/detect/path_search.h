#pragma once
// The executable lookup on PATH for a command or a scan that makes many of them: each PATH
// folder is opened once, when a lookup first reaches it, and a folder reached again through a
// link (/bin beside /usr/bin) is searched only once. Names are looked up relative to the opened
// folders, and each name once: a scan asks for the same TryExec program once per entry that
// names it. A folder that many names are missing from is listed once, when that costs less than
// the lookups it spares; then a name it does not list is not looked up in it (a file added to it
// later in the same command goes unseen, as one added after its name was answered does). Made
// for one command or one scan, never kept longer: PATH and the folders are read when the object
// is made and when a lookup first needs them.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

class PathSearch {
  public:
    // Takes PATH as it is now: unset or not valid UTF-8, nothing is found through it.
    PathSearch();
    // The same, for about that many names to come (a listing asks for the catalogue's): a
    // folder whose listing costs fewer lookups than that is listed when first reached, instead
    // of after its first misses.
    explicit PathSearch(std::size_t names_expected);
    ~PathSearch();
    PathSearch(PathSearch&& other) noexcept;
    PathSearch& operator=(PathSearch&& other) noexcept;
    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // Whether the name is an executable regular file (links followed, any execute bit): as a
    // path when it holds "/", else in a PATH folder. The answers of is_on_path, as they were
    // when the name was first asked.
    [[nodiscard]] bool finds(std::string_view name);

  private:
    enum class FolderState : unsigned char { unopened, open, skipped, by_path };
    struct Folder {
        std::string path;
        int fd = -1;
        FolderState state = FolderState::unopened;
        bool readable = false;  // opened for reading, not only for lookups
        dev_t device = 0;
        ino_t inode = 0;
        // How many more names may be missing from it before it is listed; zero once it has
        // been listed, or once it will not be.
        std::size_t misses_before_listing = 0;
        bool listed = false;
        std::vector<std::string> names{};  // when listed: its names, ASCII-lower-cased, sorted
    };

    // Opens the folder and settles whether it is searched: not when it cannot be opened, nor
    // when an earlier folder is the same one.
    void open_folder(std::size_t index);
    void close_all();
    void count_miss(Folder& folder);
    void list_folder(Folder& folder);
    bool look_up(std::string_view name);

    // The answer for one name, kept for the next time it is asked.
    struct Answer {
        std::size_t hash = 0;
        std::string name;
        bool found = false;
    };
    void index_answers();
    // Whether every folder is listed or skipped, so that the listings answer for names in ASCII.
    bool listings_complete();
    // Whether some listing holds the name, as lower-cased ASCII; true for a name the listings
    // cannot answer for.
    [[nodiscard]] bool listed_anywhere(std::string_view name) const;

    std::size_t names_expected_ = 0;
    bool listings_complete_ = false;
    std::vector<Folder> folders_;
    // The answers in the order asked, found through an open-addressing table of their indices
    // (index + 1, or 0 for a free slot; a power of two, at most half full): a name is hashed
    // once however it is answered.
    std::vector<Answer> answers_;
    std::vector<std::uint32_t> answer_slots_;
};

}  // namespace vorlen
