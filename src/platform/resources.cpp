// The resource files, critical and optional: beside the program, or in the
// data directory of an installed one.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace vtl {

namespace {

struct resource_entry {
    const char *name;
    std::string path; // empty until located
};

resource_entry resources[resource_count] = {
    {"config.txt", {}},    {"vtl_ascii.chr", {}},   {"vtl_blank.chr", {}}, {"vtl_default.chr", {}},
    {"vtl_svtl.chr", {}}, {"vtl_edit.chr", {}},   {"svtl.pal", {}},
};

char program_directory[max_path];

// The directory of the program. A bare command name was found on the search
// path, so its directory is that of the running executable.
void program_location(const char *program_path, char *out) {
#ifdef __EMSCRIPTEN__
    // In the page the resources are packed at the root of its file system,
    // and there is no executable to ask for its place.
    (void)program_path;
    std::snprintf(out, max_path, "/");
#else
    dir_part(program_path, out, max_path);
    if (out[0] || std::strchr(program_path, '/')) return;
    char exe[max_path];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = 0;
    dir_part(exe, out, max_path);
#endif
}

// Beside the program (a build tree, an unpacked copy), then the data
// directory of an installed program: share/vantorel beside its bin, found
// from the program file itself so that a link to it or a bare command name
// leads there too.
std::vector<std::string> resource_places() {
    std::vector<std::string> places{program_directory};
    char exe[max_path];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        char bin[max_path];
        dir_part(exe, bin, sizeof bin);
        if (bin[0]) places.push_back(std::string(bin) + "/../share/vantorel");
    }
    places.push_back(std::string(program_directory) + "/../share/vantorel");
    for (std::string &place : places) {
        char *real = ::realpath(place.c_str(), nullptr);
        if (!real) continue;
        place = real;
        std::free(real);
    }
    return places;
}

} // namespace

int locate_resources(const char *program_path) {
    char dir[max_path];
    program_location(program_path ? program_path : "", dir);
    if (dir[0] && ::chdir(dir) != 0) dir[0] = 0;
    if (!::getcwd(program_directory, sizeof program_directory)) program_directory[0] = 0;
    for (const std::string &place : resource_places()) {
        for (auto &entry : resources) {
            if (!entry.path.empty()) continue;
            std::string path = place + "/" + entry.name;
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) entry.path = path;
        }
    }
    if (::chdir(program_directory) != 0) { /* stays where it is */
    }
    int result = 0;
    for (auto &entry : resources) {
        if (!entry.path.empty()) continue;
        std::fprintf(stderr, "Failed to locate critical resource '%s'.\n", entry.name);
        result = 1;
    }
    return result;
}

const char *resource_path(int index) {
    if (index < 0 || index >= resource_count || resources[index].path.empty()) return nullptr;
    return resources[index].path.c_str();
}

const char *resource_name(int index) {
    return index >= 0 && index < resource_count ? resources[index].name : nullptr;
}

std::string optional_resource_path(const char *name) {
    for (const std::string &place : resource_places()) {
        std::string path = place + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

const char *program_dir() { return program_directory; }

void free_resources() {
    for (auto &entry : resources) entry.path.clear();
}

} // namespace vtl
