// Whole-file reading and writing for the robot-program sub-commands.
#pragma once

#include <string>

namespace vtl {

// False, with a message on the error stream naming the file, when it cannot be read.
bool read_whole_file(const char *path, std::string &data);
// Writes through a temporary name beside the file, so a failed write leaves
// any earlier file in place. False, with a message, on failure.
bool write_whole_file(const char *path, const void *data, size_t size);

} // namespace vtl
