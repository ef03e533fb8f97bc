// Whole-file reading and writing for the robot-program sub-commands.
#include "tool_files.h"

#include <cerrno>
#include <cstdio>

#include "platform/atomic_write.h"
#include "platform/bounded_read.h"
#include "vtl_commands.h"

namespace vtl {

// Success prints nothing; on failure the status, the limit and errno together make up a single
// message line.
bool read_whole_file(const char *path, std::string &data, size_t limit) {
    int status = read_regular_file(path, limit, data);
    if (status == file_ok) return true;
    // Copied at once, because the calls that build and print the message may change errno before
    // the cause becomes text.
    int saved = errno;
    std::fprintf(stderr, "%s: %s: cannot read: %s\n", tool_name(), path,
                 file_status_text(status, limit, saved).c_str());
    return false;
}

bool write_whole_file(const char *path, const void *data, size_t size) {
    int status = write_file_atomically(path, data, size);
    if (status == write_ok) return true;
    // Kept before tool_name and fprintf run, as in read_whole_file.
    int saved = errno;
    std::fprintf(stderr, "%s: %s: cannot write: %s\n", tool_name(), path, write_status_text(status, saved).c_str());
    return false;
}

} // namespace vtl
