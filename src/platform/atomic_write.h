// Writing a file so that it is either wholly replaced or left as it was:
// the bytes go to a temporary file beside the target, which is renamed over
// the target only once complete. Temporary files carry a prefix of ours and
// the writer's process id, so that those a killed writer left behind are
// recognised and swept by the next write to the same target, while a live
// writer's file, and any file we did not make, are left alone.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vtl {

enum write_status {
    write_ok = 0,
    write_failed = -1,      // errno tells why
    write_not_regular = -2, // the target exists and is not a regular file
};

// A write in progress: `file` takes the bytes.
struct atomic_file {
    FILE *file = nullptr;
    std::string target;    // what the rename replaces (a link's own target)
    std::string temporary; // beside the target
};

// Refuses a target that exists and is neither a regular file nor a
// symbolic link to one (the link then stays and its file is replaced),
// sweeps dead writers' leftovers and opens the temporary file. A
// write_status; on failure nothing is left open.
int atomic_begin(atomic_file &f, const char *path);
// Flushes, syncs and closes the temporary file and renames it into place;
// on any failure removes it and leaves the target untouched. A write_status.
int atomic_finish(atomic_file &f);
// Closes and removes the temporary file; the target is untouched.
void atomic_abandon(atomic_file &f);

// The three steps for bytes already in memory.
int write_file_atomically(const char *path, const void *data, size_t size);

// "not a regular file", or the system's text for the saved errno.
std::string write_status_text(int status, int saved_errno);

// The name of a temporary file for `path` written by process `pid`.
std::string temporary_name(const std::string &path, long pid, unsigned serial);
// Removes the temporary files for `path` whose writer no longer runs and
// that belong to this user; the number removed, or -1 (errno set) when the
// directory could be opened but not read to its end.
int sweep_dead_temporaries(const std::string &path);

} // namespace vtl
