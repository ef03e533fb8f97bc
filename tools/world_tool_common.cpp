// Locating the toolkit's own directory.
#include "world_tool_common.h"

#include <climits>
#include <unistd.h>

#include "world/world_text.h"

namespace vtl {

// Resolves the running executable's link and cuts the last path component, so /opt/bin/vtl gives
// /opt/bin. readlink adds no terminator, hence the explicit length; failure yields the current
// directory.
std::string tool_resource_dir() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool starts_as_text(const char *path) { return file_reads_as_text(path); }

} // namespace vtl
