// The user's folders and the choice between a world's directory and the
// user's folder for the world's writes.
#include "platform/user_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

std::string chosen_dir; // empty: writes go to the working directory

bool base_dir(const char *variable, const char *fallback, char *out, size_t size) {
    const char *set = std::getenv(variable);
    std::string dir;
    // A relative value is invalid for these variables and is ignored.
    if (set && set[0] == '/') {
        dir = set;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || !home[0]) return false;
        dir = std::string(home) + "/" + fallback;
    }
    dir += "/vantorel";
    if (dir.size() >= size) return false;
    std::memcpy(out, dir.c_str(), dir.size() + 1);
    return true;
}

// mkdir -p, private to the user; true when the directory is there at the end.
bool make_dirs(const std::string &path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folder_name(const char *world_path) {
    const char *slash = std::strrchr(world_path, '/');
    std::string base = slash ? slash + 1 : world_path;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base.empty() ? "world" : base;
}

} // namespace

bool user_data_dir(char *out, size_t size) { return base_dir("XDG_DATA_HOME", ".local/share", out, size); }

bool user_config_dir(char *out, size_t size) { return base_dir("XDG_CONFIG_HOME", ".config", out, size); }

bool directory_writable(const char *dir) {
    struct stat st;
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & 0222) == 0 || ::access(dir, W_OK) != 0) return false;
    // Permissions can pass where the file system still refuses (a
    // read-only mount seen through another, a full disk, a server's rules):
    // only a file really made shows that files can be made.
    std::string probe = std::string(dir) + "/.vantorel-probe-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void choose_user_files(const char *world_path) {
    chosen_dir.clear();
    if (!world_path || directory_writable(".")) return;
    char base[4096];
    if (!user_data_dir(base, sizeof base)) return;
    std::string dir = std::string(base) + "/" + folder_name(world_path);
    if (!make_dirs(dir)) {
        std::fprintf(stderr, "vantorel: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
        return;
    }
    chosen_dir = dir;
}

void clear_user_files() { chosen_dir.clear(); }

const char *user_files_dir() { return chosen_dir.empty() ? nullptr : chosen_dir.c_str(); }

bool in_user_files_dir(const char *path) {
    if (chosen_dir.empty() || !path) return false;
    const char *slash = std::strrchr(path, '/');
    if (!slash) return false;
    std::string dir(path, static_cast<size_t>(slash - path));
    if (dir.empty()) dir = "/";
    // The same directory however it is spelled (a link, "." parts).
    struct stat here, chosen;
    return ::stat(dir.c_str(), &here) == 0 && ::stat(chosen_dir.c_str(), &chosen) == 0 &&
           here.st_dev == chosen.st_dev && here.st_ino == chosen.st_ino;
}

bool user_file_name(const char *name, char *out, size_t size) {
    std::string result = chosen_dir.empty() || name[0] == '/' ? std::string(name) : chosen_dir + "/" + name;
    if (result.size() >= size) return false;
    std::memmove(out, result.c_str(), result.size() + 1);
    return true;
}

} // namespace vtl
