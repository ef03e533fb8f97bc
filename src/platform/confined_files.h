// Names that a world's robots give for files: checked, looked up without
// regard to case, and kept inside the world's directory (the working
// directory), symbolic links included; or, for a world whose directory
// cannot be written, inside the user's folder for it (user_files.h), where
// every write goes and where reads look first. Every file operation a robot asks
// for, and the reopening of a save's robot files, goes through here.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vtl {

// Longer names are refused: no file a world ships needs more, and a cut
// name would open some other file than the one named.
constexpr size_t max_given_name = 255;

enum confine_status {
    confine_ok = 0,
    confine_missing = -1, // no such file (or, when creating, no such directory)
    // -3 .. -7 are the refusals of check_name (paths.h)
    confine_bad_bytes = -8, // too long, or holding NUL or control bytes
    confine_escapes = -9,   // leads outside the world's directory, or a dangling link
};

// Whether the name is short enough and free of NUL and control bytes.
bool name_bytes_acceptable(const char *name, size_t length);

// The path that `name` (length bytes, NULs counted) means inside the world's
// directory, into out (max_path bytes). `creating` lets the last component be
// missing, as for a file a write creates; its directory must still lie
// inside. A confine_status.
int confine_name(const char *name, size_t length, bool creating, char *out);
int confine_name(const char *name, bool creating, char *out);

// Opens the confined name with an fopen mode; only regular files, never
// waiting (bounded_read.h). Modes that write create the file. Null when the
// name is refused or the file does not open; nothing is created then.
FILE *open_confined(const char *name, size_t length, const char *mode);
FILE *open_confined(const char *name, const char *mode);

} // namespace vtl
