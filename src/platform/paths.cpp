// Name checking and case-insensitive path lookup: worlds are authored where
// file names ignore case and run here where case matters, and the names they
// give must never reach outside the world's directory.
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bounded_read.h"
#include "platform/paths.h"

namespace vtl {

char curr_file[max_path];

namespace {

bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Replaces the component with the directory entry that equals it without
// regard to case; false when there is none. A listing cut short by a read
// error says nothing of the names it did not reach: unreadable is set, and
// errno kept, so that the lookup fails rather than taking another case form.
bool search_dir(const std::string &parent, std::string &component, bool &unreadable) {
    dir_handle *dir = dir_open(parent.empty() ? "." : parent.c_str());
    if (!dir) return false;
    char name[max_path];
    bool found = false;
    int got;
    while ((got = dir_next(dir, name)) == 0) {
        if (strcasecmp(name, component.c_str()) == 0) {
            component = name;
            found = true;
            break;
        }
    }
    int why = errno;
    dir_close(dir);
    if (got == -2) {
        unreadable = true;
        errno = why;
    }
    return found;
}

std::string join(const std::string &parent, const std::string &component) {
    return parent.empty() ? component : parent + "/" + component;
}

// The tries for a directory component; false when none exists.
bool find_dir_component(const std::string &parent, std::string &component, bool &unreadable) {
    if (exists(join(parent, component))) return true;
    for (auto form : {lower(component), upper(component)}) {
        component = form;
        if (exists(join(parent, component))) return true;
    }
    return search_dir(parent, component, unreadable);
}

// The tries for the last component. On failure the component holds the last
// case form tried (name upper, extension lower), the form new files get.
bool find_file_component(const std::string &parent, std::string &component, bool &unreadable) {
    if (exists(join(parent, component))) return true;
    size_t dot = component.rfind('.');
    std::string base = dot == std::string::npos ? component : component.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : component.substr(dot);
    for (auto form : {lower(component), upper(component), lower(base) + upper(ext),
                      upper(base) + lower(ext)}) {
        component = form;
        if (exists(join(parent, component))) return true;
    }
    std::string found = component;
    if (!search_dir(parent, found, unreadable)) return false;
    component = found;
    return true;
}

// resolve_path's work; last_only tells whether only the final component
// was missing (a file that may be created).
int resolve(const char *name, char *out, bool &last_only, const std::string &base = "") {
    last_only = false;
    char copy[max_path];
    int refused = check_name(name, copy);
    if (refused) return refused;
    std::string whole = join(base, copy);
    if (whole.size() >= static_cast<size_t>(max_path)) return -7;
    std::snprintf(out, max_path, "%s", whole.c_str());
    if (exists(whole)) return 0;

    std::string path(copy), parent = base;
    size_t start = 0;
    bool unreadable = false;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string component = path.substr(start, slash - start);
        if (slash == std::string::npos) {
            bool found = find_file_component(parent, component, unreadable);
            if (unreadable) return -2;
            std::string found_path = join(parent, component);
            if (found_path.size() >= static_cast<size_t>(max_path)) return -7;
            std::snprintf(out, max_path, "%s", found_path.c_str());
            last_only = !found;
            return found ? 0 : -1;
        }
        if (!component.empty() && !find_dir_component(parent, component, unreadable))
            return unreadable ? -2 : -1;
        parent = component.empty() ? parent : join(parent, component);
        start = slash + 1;
    }
}

bool is_parent_component(const char *s, const char *start) {
    return s[0] == '.' && s[1] == '.' && (s == start || s[-1] == '/') &&
           (s[2] == '/' || s[2] == 0);
}

} // namespace

int check_name(const char *name, char *out_copy) {
    std::snprintf(out_copy, max_path, "%s", name);
    for (char *p = out_copy; *p; p++)
        if (*p == '\\') *p = '/';
    size_t n = std::strlen(out_copy);
    if (n == 0) return -3;
    if (out_copy[0] == '/') return -4;
    if (std::isalpha(static_cast<unsigned char>(out_copy[0])) && out_copy[1] == ':') return -5;
    // A name cut to fit would open (or create) some other file than the one named.
    if (std::strlen(name) >= max_path) return -7;
    if (n == 1) return 0;
    if (std::strncmp(out_copy, "..", 2) == 0) return -6;
    for (const char *p = out_copy; *p; p++) {
        if (p[0] != '.' || p[1] != '.') continue;
        // A ".." as a whole component climbs out of the directory, wherever
        // it stands (at the end as well as between slashes).
        if (n <= 3 || is_parent_component(p, out_copy)) return -6;
    }
    return 0;
}

int resolve_path(const char *name, char *out) {
    bool last_only;
    return resolve(name, out, last_only);
}

int resolve_for_writing(const char *name, char *out) {
    bool last_only;
    int result = resolve(name, out, last_only);
    return result == -1 && last_only ? 0 : result;
}

int resolve_in(const char *base, const char *name, bool creating, char *out) {
    bool last_only;
    int result = resolve(name, out, last_only, base ? base : "");
    return creating && result == -1 && last_only ? 0 : result;
}

FILE *open_resolved(const char *name, const char *mode) {
    char path[max_path];
    bool last_only;
    int result = resolve(name, path, last_only);
    if (result == -1) {
        bool reads = std::strchr(mode, 'r') || std::strchr(mode, '+');
        if (reads || !last_only) return nullptr;
        return open_regular_file(path, mode);
    }
    if (result != 0) return nullptr;
    // Names from worlds and robots may lead to a pipe or a device: only
    // regular files are opened, and never so as to wait.
    return open_regular_file(path, mode);
}

bool absolute_name(const char *name, char *out, size_t out_size) {
    if (!name || !name[0] || out_size == 0) return false;
    std::string result;
    if (name[0] == '/') {
        result = name;
    } else {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        // A name typed in other letter case is found as a world's would be.
        char found[max_path];
        struct stat st;
        const char *use = ::stat(name, &st) != 0 && resolve_path(name, found) == 0 ? found : name;
        result = std::string(cwd) + "/" + use;
    }
    if (result.size() >= out_size) return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

} // namespace vtl
