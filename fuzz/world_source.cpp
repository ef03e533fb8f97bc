// Any text to the world-source reader (what "vtl build" parses). A source
// that reads must print to a text that reads back to a world printing the
// same text; one that does not must say why.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "world/world_text.h"

namespace {

vtl::text_options options;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The default character set lies beside the program, as for the toolkit.
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("./x");
    options.resource_dir = self.substr(0, self.find_last_of('/'));
    // Small worlds keep each run quick; the full budget has its unit test.
    options.max_cells = 1 << 16;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string message;
    // Files a source names are looked for in a directory that holds none.
    vtl::world_source first;
    if (vtl::parse_world_text(text, "fuzz.txt", "/nonexistent", first, options, message) != 0) {
        if (message.empty()) std::abort();
        return 0;
    }
    std::string printed;
    vtl::print_world_text(first.w, first.charset, first.palette, options, printed);
    vtl::world_source second;
    if (vtl::parse_world_text(printed, "printed.txt", "/nonexistent", second, options, message) != 0) std::abort();
    std::string again;
    vtl::print_world_text(second.w, second.charset, second.palette, options, again);
    if (again != printed) std::abort();
    return 0;
}
