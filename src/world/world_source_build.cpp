// Building a world from its text source in memory, for playing a source
// without writing a world file.
#include <strings.h>
#include <sys/stat.h>

#include "platform/bounded_read.h"
#include "world/world_file.h"
#include "world/world_text.h"

namespace vtl {

namespace {

bool regular_file(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Text, and not a world or save file: those begin with a magic that holds
// control bytes.
bool file_reads_as_text(const char *path) {
    unsigned char head[256];
    long got = read_file_head(path, head, sizeof head);
    if (got <= 0) return false;
    for (long i = 0; i < got; i++)
        if (head[i] < 0x20 && head[i] != '\n' && head[i] != '\r' && head[i] != '\t') return false;
    return true;
}

std::string world_source_file(const char *path) {
    if (!path || !path[0]) return {};
    struct stat st;
    if (::stat(path, &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) {
        std::string inside = std::string(path) + "/world.txt";
        return regular_file(inside) ? inside : std::string();
    }
    // Only a ".txt" name is taken for a source: a world file that holds
    // text is a damaged world and is reported as one.
    std::string name = path;
    bool txt = name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".txt") == 0;
    return txt && S_ISREG(st.st_mode) && file_reads_as_text(path) ? name : std::string();
}

int build_world_bytes(const char *path, const text_options &options, std::vector<uint8_t> &bytes,
                      std::string &message) {
    world_source parsed;
    if (parse_world_source(path, parsed, options, message) != 0) return 2;
    std::string why;
    // The source's version line holds, as in the toolkit's build.
    if (!world_save_memory(parsed.w, 0, 0, bytes, why, true)) {
        message = std::string(path) + ": " + why;
        return 2;
    }
    return 0;
}

} // namespace vtl
