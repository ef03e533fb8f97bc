// Confinement of robot-given names: the byte checks, the case-insensitive
// lookup, then the real path of what the name leads to (or of the directory
// a new file would go in) compared with the world directory's own. A link
// planted in a world can lead anywhere; robots cannot make links, so what is
// checked here is what the open then finds.
#include "platform/confined_files.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/bounded_read.h"
#include "platform/paths.h"
#include "platform/user_files.h"

namespace vtl {

namespace {

std::string real_path(const char *path) {
    char *real = ::realpath(path, nullptr);
    if (!real) return "";
    std::string s(real);
    std::free(real);
    return s;
}

bool within(const std::string &root, const std::string &path) {
    if (root.empty() || path.empty()) return false;
    if (root == "/") return true;
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

} // namespace

bool name_bytes_acceptable(const char *name, size_t length) {
    if (length > max_given_name) return false;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

namespace {

// The lookup inside one directory: `base` empty is the working directory.
int confine_in(const std::string &base, const std::string &name, bool creating, char *out) {
    int found = resolve_in(base.c_str(), name.c_str(), creating, out);
    if (found != 0) {
        out[0] = 0;
        return found;
    }
    std::string root = real_path(base.empty() ? "." : base.c_str());
    struct stat st;
    if (::lstat(out, &st) == 0) {
        // realpath fails on a dangling link or a loop: neither is opened.
        if (within(root, real_path(out))) return confine_ok;
        out[0] = 0;
        return confine_escapes;
    }
    if (!creating) {
        out[0] = 0;
        return confine_missing;
    }
    char parent[max_path];
    dir_part(out, parent, sizeof parent);
    if (within(root, real_path(parent[0] ? parent : "."))) return confine_ok;
    out[0] = 0;
    return confine_escapes;
}

// With a user's folder for the world, everything that may change a file
// happens there; reads find the user's own files first, then the ones the
// world came with.
int confine(const char *name, size_t length, bool creating, bool writing, char *out) {
    out[0] = 0;
    if (!name || !name_bytes_acceptable(name, length)) return confine_bad_bytes;
    std::string copy(name, length);
    const char *user = user_files_dir();
    if (!user) return confine_in("", copy, creating, out);
    int found = confine_in(user, copy, creating, out);
    if (found != confine_missing || creating || writing) return found;
    return confine_in("", copy, false, out);
}

} // namespace

int confine_name(const char *name, size_t length, bool creating, char *out) {
    return confine(name, length, creating, creating, out);
}

int confine_name(const char *name, bool creating, char *out) {
    return confine_name(name, name ? std::strlen(name) : 0, creating, out);
}

FILE *open_confined(const char *name, size_t length, const char *mode) {
    if (!mode) return nullptr;
    bool creating = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    bool writing = creating || std::strchr(mode, '+');
    char path[max_path];
    if (confine(name, length, creating, writing, path) != confine_ok) return nullptr;
    return open_regular_file(path, mode);
}

FILE *open_confined(const char *name, const char *mode) {
    return open_confined(name, name ? std::strlen(name) : 0, mode);
}

} // namespace vtl
