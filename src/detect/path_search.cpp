#include "detect/path_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "catalog/unicode.h"
#include "paths/folder_listing.h"
#include "paths/local_file_system.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

bool is_executable_regular(const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// A lookup that finds nothing costs about a microsecond; listing a folder costs three system
// calls and then about as much for every twenty entries. So a folder is listed once it has
// missed as many names as listing it would cost: three lookups for a folder of one block (most
// PATH folders but /usr/bin), and one more for every 512 bytes of its size beyond that block
// (directories report their size in bytes of entries). A few lookups never pay for a listing;
// a large folder such as /usr/bin is listed only after hundreds of misses.
constexpr std::size_t kMissesBeforeListing = 3;
constexpr off_t kFolderFirstBlock = 4096;
constexpr off_t kFolderBytesPerMiss = 512;
// A folder that lists more names than this is not held in memory: it keeps being searched.
constexpr std::size_t kMostListedNames = 65536;
// The listing is read this much at a time.
constexpr std::size_t kListingBuffer = 16384;
constexpr std::size_t kAnswersAtFirst = 128;
// Names up to this long are lowered on the stack to be looked for in the listings.
constexpr std::size_t kShortName = 64;

}  // namespace

PathSearch::PathSearch() {
    const char* value = std::getenv("PATH");
    if (value == nullptr) return;
    const std::string_view path(value);
    if (!is_valid_utf8(path)) return;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) end = path.size();
        // An empty piece is skipped, not taken as the current folder.
        if (end > start) folders_.push_back({std::string(path.substr(start, end - start))});
        start = end + 1;
    }
}

PathSearch::PathSearch(std::size_t names_expected) : PathSearch() {
    names_expected_ = names_expected;
}

PathSearch::~PathSearch() { close_all(); }

PathSearch::PathSearch(PathSearch&& other) noexcept
    : names_expected_(other.names_expected_),
      listings_complete_(other.listings_complete_),
      folders_(std::move(other.folders_)),
      answers_(std::move(other.answers_)),
      answer_slots_(std::move(other.answer_slots_)) {
    other.folders_.clear();
    other.answers_.clear();
    other.answer_slots_.clear();
}

PathSearch& PathSearch::operator=(PathSearch&& other) noexcept {
    if (this != &other) {
        close_all();
        names_expected_ = other.names_expected_;
        listings_complete_ = other.listings_complete_;
        folders_ = std::move(other.folders_);
        answers_ = std::move(other.answers_);
        answer_slots_ = std::move(other.answer_slots_);
        other.folders_.clear();
        other.answers_.clear();
        other.answer_slots_.clear();
    }
    return *this;
}

void PathSearch::close_all() {
    for (Folder& folder : folders_) {
        if (folder.state == FolderState::open) ::close(folder.fd);
        folder.state = FolderState::skipped;
    }
}

void PathSearch::open_folder(std::size_t index) {
    Folder& folder = folders_[index];
    // Opened for reading, so that the same descriptor can list it; a folder that may be
    // searched but not read is opened for lookups only, and never listed.
    int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder.readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors (a PATH of thousands of pieces): the folder is still searched, by
        // its path. Any other failure means no file can be found under it.
        folder.state =
            errno == EMFILE || errno == ENFILE ? FolderState::by_path : FolderState::skipped;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        folder.state = FolderState::skipped;
        return;
    }
    for (std::size_t k = 0; k < index; ++k) {
        const Folder& earlier = folders_[k];
        if (earlier.state == FolderState::open && earlier.device == info.st_dev &&
            earlier.inode == info.st_ino) {
            // The same folder under another name: it answered already.
            ::close(fd);
            folder.state = FolderState::skipped;
            return;
        }
    }
    folder.fd = fd;
    folder.device = info.st_dev;
    folder.inode = info.st_ino;
    folder.state = FolderState::open;
    const std::size_t listing_cost =
        kMissesBeforeListing +
        static_cast<std::size_t>(std::max<off_t>(info.st_size - kFolderFirstBlock, 0) /
                                 kFolderBytesPerMiss);
    // When more names are to come than the listing costs, it is made at once.
    if (listing_cost <= names_expected_) {
        folder.misses_before_listing = 0;
        list_folder(folder);
    } else {
        folder.misses_before_listing = listing_cost;
    }
}

void PathSearch::count_miss(Folder& folder) {
    if (folder.misses_before_listing == 0) return;
    if (--folder.misses_before_listing == 0) list_folder(folder);
}

void PathSearch::list_folder(Folder& folder) {
    // Only where lookups find what listings give: an automounter, a network or FUSE file
    // system, FAT's short names may answer a lookup for a name they do not list.
    if (!folder.readable || !is_local_page_cache_file_system(folder.fd)) return;
    std::vector<std::string> names;
    // A folder of one block takes one read and the one that finds the end.
    char buffer[kListingBuffer];
    FolderListing listing(folder.fd, buffer);
    while (const auto item = listing.next()) {
        // A folder made to ignore the case of letters may also fold letters outside ASCII onto
        // ASCII ones (the Kelvin sign onto "k"): a listing that holds any is not relied on.
        if (!is_ascii(item->name) || names.size() == kMostListedNames) return;
        names.push_back(ascii_lowered(item->name));
    }
    // A listing cut short by an error is not used.
    if (listing.failed()) return;
    std::sort(names.begin(), names.end());
    folder.names = std::move(names);
    folder.listed = true;
}

bool PathSearch::listings_complete() {
    if (listings_complete_) return true;
    for (const Folder& folder : folders_) {
        const bool answers = folder.state == FolderState::skipped ||
                             (folder.state == FolderState::open && folder.listed);
        if (!answers) return false;
    }
    // Folders keep their state once listed or skipped.
    listings_complete_ = true;
    return true;
}

bool PathSearch::listed_anywhere(std::string_view name) const {
    // The listings hold names in ASCII, lower-cased; a name outside ASCII, with a slash or a NUL
    // byte, or long, goes the whole way.
    char lowered[kShortName];
    if (name.empty() || name.size() > kShortName) return true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x80 || byte == '/' || byte == '\0') return true;
        lowered[i] = ascii_lower(name[i]);
    }
    const std::string_view key(lowered, name.size());
    for (const Folder& folder : folders_) {
        if (folder.state == FolderState::open &&
            std::binary_search(folder.names.begin(), folder.names.end(), key, std::less<>())) {
            return true;
        }
    }
    return false;
}

bool PathSearch::finds(std::string_view name) {
    // Once every folder is listed, a name none of them lists is answered at once: the listings
    // do not change, so the answer needs no keeping.
    if (listings_complete() && !listed_anywhere(name)) return false;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    // A listing asks for the hundred programs of the catalogue: room for them from the start.
    if (answer_slots_.empty()) {
        answers_.reserve(kAnswersAtFirst);
        answer_slots_.assign(2 * kAnswersAtFirst, 0);
    }
    const std::size_t mask = answer_slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; answer_slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Answer& known = answers_[answer_slots_[slot] - 1];
        if (known.hash == hash && known.name == name) return known.found;
    }
    const bool found = look_up(name);
    answers_.push_back({hash, std::string(name), found});
    if (2 * answers_.size() > answer_slots_.size()) {
        index_answers();
    } else {
        answer_slots_[slot] = static_cast<std::uint32_t>(answers_.size());
    }
    return found;
}

void PathSearch::index_answers() {
    std::vector<std::uint32_t> slots(2 * answer_slots_.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        std::size_t slot = answers_[i].hash & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    answer_slots_ = std::move(slots);
}

bool PathSearch::look_up(std::string_view name) {
    if (name.empty()) return false;
    // A name with a NUL byte cannot name a file; the system would test a shorter name instead.
    if (name.find('\0') != std::string_view::npos) return false;
    struct stat info {};
    if (name.find('/') != std::string_view::npos) {
        return ::stat(std::string(name).c_str(), &info) == 0 && is_executable_regular(info);
    }
    // A listing answers for names in ASCII, compared without the case of letters, so that a
    // folder that ignores it is never wrong; the lookup then settles what the name is. The
    // lowered name and the name as a C string are made when first needed: most names are
    // answered by listings alone.
    const bool listing_answers = is_ascii(name);
    std::string lowered;
    std::string file;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].state == FolderState::unopened) open_folder(i);
        Folder& folder = folders_[i];
        int status = -1;
        if (folder.state == FolderState::open) {
            if (folder.listed && listing_answers) {
                if (lowered.empty()) lowered = ascii_lowered(name);
                if (!std::binary_search(folder.names.begin(), folder.names.end(), lowered)) {
                    continue;
                }
            }
            if (file.empty()) file = std::string(name);
            status = ::fstatat(folder.fd, file.c_str(), &info, 0);
            if (status != 0) count_miss(folder);
        } else if (folder.state == FolderState::by_path) {
            status = ::stat(join_path(folder.path, name).c_str(), &info);
        }
        if (status == 0 && is_executable_regular(info)) return true;
    }
    return false;
}

}  // namespace vorlen
