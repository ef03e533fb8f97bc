// Opening and reading the files the program is given, so that no name can
// make a reader block (a pipe without a writer) or read without end (a
// device): only regular files are taken, opened without blocking, and a
// whole-file read is refused above the limit its format sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vtl {

enum file_status {
    file_ok = 0,
    file_cannot_open = -1, // errno tells why
    file_not_regular = -2, // a directory, a pipe, a device, a socket
    file_too_large = -3,   // above the reader's limit
    file_read_failed = -4, // errno tells why
    file_no_memory = -5,   // the buffer for its bytes could not be had
};

// Opens a regular file (or a symbolic link to one) with an fopen mode,
// never blocking on the open; null otherwise, with the reason in *status
// when given. Modes that write create the file as fopen does.
FILE *open_regular_file(const char *path, const char *mode, int *status = nullptr);

// Reads the whole of a regular file in one go: its size is taken once, the
// buffer made once and filled. A file that grows meanwhile is read to the
// size it had. A file_status code.
int read_regular_file(const char *path, size_t limit, std::vector<uint8_t> &out);
int read_regular_file(const char *path, size_t limit, std::string &out);

// Reads at most `size` bytes from the start of a regular file (the readers
// of fixed-size tables); the number read, or a negative file_status.
long read_file_head(const char *path, void *out, size_t size);

// What went wrong, for messages: "is a directory" (errno EISDIR after a
// file_not_regular), "not a regular file", "larger than 16 MiB"
// (the limit), or the system's text for the errno saved right after the
// failing call.
std::string file_status_text(int status, size_t limit, int saved_errno);

} // namespace vtl
