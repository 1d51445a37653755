/* The floor of a desktop-entry scan: list the user's applications folder, then the applications
 * folder of every XDG_DATA_DIRS element, and open, read to the end and close every file whose
 * name ends in ".desktop", in listing order. Nothing is parsed and nothing is kept. Prints the
 * number of files and bytes read, so the benchmark can check that it saw the whole tree. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 16];
static unsigned long files_read;
static unsigned long bytes_read;

static void read_folder(const char* base) {
    char folder[4096];
    if (snprintf(folder, sizeof folder, "%s/applications", base) >= (int)sizeof folder) return;
    DIR* dir = opendir(folder);
    if (!dir) return;
    size_t folder_length = strlen(folder);
    char file[4096 + 256];
    memcpy(file, folder, folder_length);
    file[folder_length] = '/';
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        size_t length = strlen(entry->d_name);
        if (length < 8 || memcmp(entry->d_name + length - 8, ".desktop", 8) != 0) continue;
        if (folder_length + 1 + length + 1 > sizeof file) continue;
        memcpy(file + folder_length + 1, entry->d_name, length + 1);
        int fd = open(file, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // Read until read() says the end came: a short read alone does not prove it on every
        // file system, so a careful reader pays for the second call too.
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes_read += (unsigned long)n;
        close(fd);
        ++files_read;
    }
    closedir(dir);
}

int main(void) {
    char path[4096];
    const char* data_home = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (data_home && *data_home) {
        read_folder(data_home);
    } else if (home && *home) {
        snprintf(path, sizeof path, "%s/.local/share", home);
        read_folder(path);
    }
    const char* dirs = getenv("XDG_DATA_DIRS");
    if (!dirs || !*dirs) dirs = "/usr/local/share:/usr/share";
    while (*dirs) {
        const char* end = strchr(dirs, ':');
        size_t length = end ? (size_t)(end - dirs) : strlen(dirs);
        if (length > 0 && length < sizeof path) {
            memcpy(path, dirs, length);
            path[length] = '\0';
            read_folder(path);
        }
        dirs += length;
        if (*dirs == ':') ++dirs;
    }
    printf("%lu %lu\n", files_read, bytes_read);
    return 0;
}
