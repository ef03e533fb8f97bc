// Removal walks directories through descriptors opened without following
// links, so that a link swapped in for a directory mid-way is refused
// rather than followed out of the tree.
#include "ui/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace vtl {

namespace {

// Names passed in are resolved by the system as given, while everything below a directory being
// emptied is reached relative to its open descriptor. remove_tree opens the top directory, lets
// empty_tree clear it depth first, and removes the directory itself only when all its contents
// went. A failure does not stop the walk, so -1 can mean a partly emptied tree. At most 64 levels
// below the top are opened, which bounds both the recursion and the descriptors held at once.
constexpr int max_depth = 64;

int open_directory_at(int parent, const char *name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// readdir with errno cleared first, so that after the last entry errno
// tells the end (0) from a failure to read on.
struct dirent *next_entry(DIR *dir) {
    errno = 0;
    return ::readdir(dir);
}

bool is_dot(const char *name) { return !std::strcmp(name, ".") || !std::strcmp(name, ".."); }

// Empties the directory open as fd (which it closes); true when everything
// inside it went.
bool empty_tree(int fd, int depth) {
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool all = true;
    while (struct dirent *e = next_entry(dir)) {
        if (is_dot(e->d_name)) continue;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            int child = depth < max_depth ? open_directory_at(fd, e->d_name) : -1;
            if (child < 0 || !empty_tree(child, depth + 1) ||
                ::unlinkat(fd, e->d_name, AT_REMOVEDIR) != 0)
                all = false;
        } else if (::unlinkat(fd, e->d_name, 0) != 0) {
            all = false;
        }
    }
    if (errno) all = false; // the listing stopped short of the end
    ::closedir(dir);
    return all;
}

} // namespace

bool entry_exists(const char *name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
}

bool is_directory(const char *name) {
    struct stat st;
    return ::stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_link(const char *name) {
    struct stat st;
    return ::lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

int remove_entry(const char *name) {
    struct stat st;
    if (::lstat(name, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? ::rmdir(name) : ::unlink(name);
}

int remove_plain_files(const char *directory) {
    int fd = open_directory_at(AT_FDCWD, directory);
    if (fd < 0) return -1;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    int removed = 0;
    while (struct dirent *e = next_entry(dir)) {
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(fd, e->d_name, 0) == 0)
            removed++;
    }
    bool cut_short = errno != 0;
    ::closedir(dir);
    return cut_short ? -1 : removed;
}

int remove_tree(const char *directory) {
    int fd = open_directory_at(AT_FDCWD, directory);
    if (fd < 0) return -1;
    if (!empty_tree(fd, 0)) return -1;
    return ::rmdir(directory) == 0 ? 0 : -1;
}

int rename_entry(const char *old_name, const char *new_name) {
    if (vtl::rename(old_name, new_name) == 0) return 0;
    // Directories cannot take a second link; move them only onto a free name.
    struct stat st;
    // std::rename could replace an empty directory, so the new name must be free before it is
    // called. Anything but a real directory stops here with the first failure.
    if (::lstat(old_name, &st) != 0 || !S_ISDIR(st.st_mode) || entry_exists(new_name)) return -1;
    return std::rename(old_name, new_name) == 0 ? 0 : -1;
}

int make_directory(const char *name) {
    if (!name[0] || entry_exists(name)) return -1;
    return ::mkdir(name, 0777) == 0 ? 0 : -1;
}

} // namespace vtl
