// Listing a directory for the file chooser.
#include "ui/file_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace vtl {

namespace {

// Builds the file chooser's view of one directory: list_directory reads the entries, parts them
// into directories and files with a wanted extension, and sorts both with listed_before. Each file
// kept goes through shown_file_text, which opens world files to set the world's name beside the
// file's. No state is kept between calls.
constexpr size_t world_name_column = 30;
constexpr size_t world_name_bytes = 24;

// The length test keeps name[n - 4] inside the string. "TOWN.VTL" gives ".VTL" and "a.gz" gives
// ".gz", but "a.html" gives null, its dot being too far from the end.
const char *extension_of(const char *name) {
    size_t n = std::strlen(name);
    if (n <= 3) return nullptr;
    if (name[n - 4] == '.') return name + n - 4;
    if (name[n - 3] == '.') return name + n - 3;
    return nullptr;
}

bool is_world_file(const char *name) {
    const char *ext = extension_of(name);
    return ext && strcasecmp(ext, ".vtl") == 0;
}

} // namespace

bool has_listed_extension(const char *name, const char *const *extensions) {
    const char *ext = extension_of(name);
    if (!ext) return false;
    for (; *extensions; extensions++)
        if (strcasecmp(ext, *extensions) == 0) return true;
    return false;
}

bool listed_before(const std::string &a, const std::string &b) {
    bool a_dot = !a.empty() && a[0] == '.', b_dot = !b.empty() && b[0] == '.';
    if (a_dot != b_dot) return a_dot;
    int c = strcasecmp(a.c_str(), b.c_str());
    // Names that differ only in case fall back to a byte comparison, so "Town" precedes "town"
    // whatever order the directory gave them in.
    return c != 0 ? c < 0 : a < b;
}

std::string shown_file_text(const char *name, const char *path) {
    std::string shown = name;
    if (!is_world_file(name)) return shown;
    char world_name[world_name_bytes + 1] = {};
    // Only a plain file is read: opening a pipe given a world's name would
    // wait for a writer that never comes.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            ssize_t got = ::read(fd, world_name, world_name_bytes);
            // A failed read returns -1, which must become index 0 here.
            world_name[got > 0 ? got : 0] = 0;
        }
        ::close(fd);
    }
    // This cuts longer file names as well as padding shorter ones; file_entry::name still has the
    // full name.
    shown.resize(world_name_column, ' ');
    for (const char *p = world_name; *p; p++)
        shown += static_cast<unsigned char>(*p) < 32 ? ' ' : *p;
    return shown;
}

int list_directory(const char *path, const char *const *extensions, bool with_directories,
                   std::vector<file_entry> &files, std::vector<std::string> &directories) {
    files.clear();
    directories.clear();
    dir_handle *dir = dir_open(path);
    if (!dir) return -1;
    char name[max_path];
    std::string prefix = std::strcmp(path, ".") == 0 ? "" : std::string(path) + "/";
    int got;
    while ((got = dir_next(dir, name)) == 0) {
        struct stat st;
        // stat follows links, so a link to a directory is listed as a directory.
        bool is_dir = ::stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (is_dir) {
            if (!with_directories || std::strcmp(name, ".") == 0) continue;
            if (name[0] == '.' && std::strcmp(name, "..") != 0) continue;
            directories.push_back(name);
        } else if (has_listed_extension(name, extensions)) {
            files.push_back({name, shown_file_text(name, (prefix + name).c_str())});
        }
    }
    // Closing and sorting may change errno, so the value the caller is promised is kept across
    // them.
    int why = errno;
    dir_close(dir);
    std::sort(files.begin(), files.end(),
              [](const file_entry &a, const file_entry &b) { return listed_before(a.name, b.name); });
    std::sort(directories.begin(), directories.end(), listed_before);
    errno = why;
    return got == -2 ? -1 : 0;
}

std::string shown_directory(const std::string &path) {
    if (path.size() < 56) return path;
    // A path of 60 characters loses its first 8 and shows as 3 dots and 52 characters, 55 in all.
    return "..." + path.substr(path.size() - 52);
}

} // namespace vtl
