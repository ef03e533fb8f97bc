// Locating the toolkit's own directory.
#include "world_tool_common.h"

#include <climits>
#include <unistd.h>

#include "platform/bounded_read.h"

namespace vtl {

std::string tool_resource_dir() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string below takes its length from n.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    // "/opt/vtl/bin/vtl" gives "/opt/vtl/bin", without a trailing slash.
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool starts_as_text(const char *path) {
    unsigned char head[256];
    long got = read_file_head(path, head, sizeof head);
    if (got <= 0) return false;
    // Bytes from 0x80 up pass, since head is unsigned; a zero byte means not text.
    for (long i = 0; i < got; i++)
        if (head[i] < 0x20 && head[i] != '\n' && head[i] != '\r' && head[i] != '\t') return false;
    return true;
}

} // namespace vtl
