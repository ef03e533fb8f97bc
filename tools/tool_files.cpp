// Whole-file reading and writing for the robot-program sub-commands.
#include "tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vtl {

bool read_whole_file(const char *path, std::string &data) {
    FILE *file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot open: %s\n", path, std::strerror(errno));
        return false;
    }
    data.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) std::fprintf(stderr, "%s: read error\n", path);
    return ok;
}

bool write_whole_file(const char *path, const void *data, size_t size) {
    std::string temporary = std::string(path) + ".tmp";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot create: %s\n", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data, 1, size, file) == size;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return ok;
}

} // namespace vtl
