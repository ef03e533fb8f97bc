// Small file utilities: lines, lengths, extensions, renaming by link, and
// directory listing.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "platform/paths.h"

namespace vtl {

struct dir_handle {
    DIR *dir;
};

void dir_part(const char *path, char *out, size_t out_size) {
    if (out_size == 0) return;
    out[0] = 0;
    size_t n = std::strlen(path);
    size_t p = n;
    while (p > 0 && path[p - 1] != '/' && path[p - 1] != '\\') p--;
    if (p <= 1) return; // no separator, or only one at position 0
    // Drops the separator itself: "a/b/c" has p at 4 and keeps the three characters "a/b".
    size_t keep = p - 1;
    // A directory too long for the buffer gives an empty result, never a cut path.
    if (keep >= out_size) return;
    std::memcpy(out, path, keep);
    out[keep] = 0;
}

char *read_line(char *buffer, int size, FILE *file) {
    if (!std::fgets(buffer, size, file)) return nullptr;
    // Two rounds remove a "\r\n" pair, the newline first and then the carriage return.
    for (int i = 0; i < 2; i++) {
        size_t n = std::strlen(buffer);
        if (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[n - 1] = 0;
    }
    return buffer;
}

long file_length(FILE *file) {
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    // The position always ends at the start of the file, wherever it was before the call.
    std::fseek(file, 0, SEEK_SET);
    return length;
}

void add_extension(char *name, size_t name_size, const char *extension) {
    size_t n = std::strlen(name);
    if (n >= 4)
        for (size_t back = 2; back <= 4; back++)
            if (name[n - back] == '.') return;
    char ext[5];
    std::snprintf(ext, sizeof ext, "%s", extension);
    if (n + std::strlen(ext) + 1 > name_size) return;
    std::strcat(name, ext);
}

int rename(const char *old_name, const char *new_name) {
    // A hard link cannot replace an existing name, so this fails where the system's rename would
    // overwrite. If the unlink then fails, the file is left under both names and -1 is returned.
    if (::link(old_name, new_name) != 0) return -1;
    return ::unlink(old_name) == 0 ? 0 : -1;
}

dir_handle *dir_open(const char *path) {
    DIR *dir = ::opendir(path);
    if (!dir) return nullptr;
    return new dir_handle{dir};
}

int dir_next(dir_handle *handle, char *out_name) {
    out_name[0] = 0;
    if (!handle) return -1;
    errno = 0;
    struct dirent *entry = ::readdir(handle->dir);
    // The end of the listing leaves errno alone; anything else is a failure
    // to read it (EIO, or EOVERFLOW where offsets do not fit), which callers
    // must not take for the end of a shorter list.
    if (!entry) return errno ? -2 : -1;
    std::snprintf(out_name, max_path, "%s", entry->d_name);
    return 0;
}

void dir_close(dir_handle *handle) {
    if (!handle) return;
    ::closedir(handle->dir);
    delete handle;
}

} // namespace vtl
