// Whole-file reading and writing for the robot-program sub-commands.
#pragma once

#include <cstddef>
#include <string>

namespace vtl {

// False, with a message on the error stream naming the file and the cause,
// when it cannot be read: missing, not a regular file, larger than limit.
bool read_whole_file(const char *path, std::string &data, size_t limit);
// Writes through a temporary name beside the file, so a failed write leaves
// any earlier file in place; a target that is not a regular file is
// refused. False, with a message, on failure.
bool write_whole_file(const char *path, const void *data, size_t size);

} // namespace vtl
