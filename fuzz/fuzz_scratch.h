// The scratch directory of the fuzz targets whose robots touch files: a
// fresh directory in memory where there is such a place (saves are synced to
// disk, which on a disk would be most of the time an input takes), never the
// checkout, removed when the target exits, with the directory the fuzzer
// started in kept open so that every input can go back to it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

struct fuzz_scratch {
    std::filesystem::path dir;
    int original_dir = -1;
};

inline fuzz_scratch make_fuzz_scratch(const char *name) {
    namespace fs = std::filesystem;
    std::error_code no_shm;
    fs::path base = fs::is_directory("/dev/shm", no_shm) && ::access("/dev/shm", W_OK) == 0
                        ? fs::path("/dev/shm")
                        : fs::temp_directory_path();
    std::string pattern = (base / ("vtl_fuzz_" + std::string(name) + "_XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static fs::path made; // each target is a process of its own, with one scratch directory
    made = pattern;
    fuzz_scratch scratch{made, ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (scratch.original_dir < 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    return scratch;
}
