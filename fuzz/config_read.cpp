// Feeds arbitrary bytes to the settings reader, as a settings file and as one
// command-line argument: every line must be taken or ignored without reading
// outside the input, hanging on includes, or crashing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/config.h"

namespace {

// The reader takes a path, so each input is written to the one file of a
// private directory, removed again at exit.
char settings_dir[] = "/tmp/vtl_fuzz_config_XXXXXX";
std::string settings_path;

void remove_settings() {
    std::remove(settings_path.c_str());
    ::rmdir(settings_dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!::mkdtemp(settings_dir)) std::abort();
    settings_path = std::string(settings_dir) + "/config.txt";
    std::atexit(remove_settings);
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
