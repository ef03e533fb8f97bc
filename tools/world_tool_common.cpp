// Locating the toolkit's own directory.
#include "world_tool_common.h"

#include <climits>
#include <unistd.h>

namespace vtl {

std::string tool_resource_dir() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

} // namespace vtl
