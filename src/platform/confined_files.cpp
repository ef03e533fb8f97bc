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

int confine_name(const char *name, size_t length, bool creating, char *out) {
    out[0] = 0;
    if (!name || !name_bytes_acceptable(name, length)) return confine_bad_bytes;
    std::string copy(name, length);
    int found = creating ? resolve_for_writing(copy.c_str(), out) : resolve_path(copy.c_str(), out);
    if (found != 0) return found;
    std::string root = real_path(".");
    struct stat st;
    if (::lstat(out, &st) == 0) {
        // realpath fails on a dangling link or a loop: neither is opened.
        if (within(root, real_path(out))) return confine_ok;
        out[0] = 0;
        return confine_escapes;
    }
    if (!creating) return confine_missing;
    char parent[max_path];
    dir_part(out, parent, sizeof parent);
    if (within(root, real_path(parent[0] ? parent : "."))) return confine_ok;
    out[0] = 0;
    return confine_escapes;
}

int confine_name(const char *name, bool creating, char *out) {
    return confine_name(name, name ? std::strlen(name) : 0, creating, out);
}

FILE *open_confined(const char *name, size_t length, const char *mode) {
    if (!mode) return nullptr;
    bool creating = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    char path[max_path];
    if (confine_name(name, length, creating, path) != confine_ok) return nullptr;
    return open_regular_file(path, mode);
}

FILE *open_confined(const char *name, const char *mode) {
    return open_confined(name, name ? std::strlen(name) : 0, mode);
}

} // namespace vtl
