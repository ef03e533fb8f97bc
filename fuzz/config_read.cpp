// Feeds arbitrary bytes to the settings reader, as a settings file and as one
// command-line argument: every line must be taken or ignored without reading
// outside the input, hanging on includes, or crashing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "frame/config.h"

namespace {
std::string settings_path;
} // namespace

// The reader takes a path, so each input is written to the one file of a
// private directory, which is also the working directory: relative includes
// then stay inside it. (Give the corpus as an absolute path.)
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char dir[] = "/tmp/vtl_fuzz_config_XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    settings_path = std::string(dir) + "/config.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = settings_path;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static vtl::config_record config;
    vtl::config_defaults(config);
    vtl::config_read_file(config, path.c_str());

    std::string argument(reinterpret_cast<const char *>(data), size);
    vtl::config_apply_setting(config, argument.c_str());
    return 0;
}
