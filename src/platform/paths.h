// Resource location, safe and case-insensitive path lookup, and the small
// file utilities shared by every subsystem.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vtl {

constexpr int max_path = 512;

// The world file the title screen plays, and the one a robot's world swap
// made current.
extern char curr_file[max_path];

enum resource_index {
    resource_config = 0,
    resource_ascii_chr = 1,
    resource_blank_chr = 2,
    resource_default_chr = 3,
    resource_svtl_chr = 4,
    resource_edit_chr = 5,
    resource_svtl_pal = 6,
    resource_count = 7,
};

// 0 when every resource was found beside the program, 1 when some are missing
// (each missing one is reported on the error stream).
int locate_resources(const char *program_path);
const char *resource_path(int index); // null when not located
const char *resource_name(int index);
// A resource the program can do without (the help texts), looked for where
// the critical ones are, once locate_resources has run; empty when absent.
std::string optional_resource_path(const char *name);
const char *program_dir();
void free_resources();

void dir_part(const char *path, char *out, size_t out_size);
// 0, or -3 empty, -4 absolute, -5 drive letter, -6 parent reference, -7 too
// long for a path.
int check_name(const char *name, char *out_copy);
// 0 with the found form of the name in out (max_path bytes), -1 when a part
// is missing, -2 when a directory on the way could not be read (errno says
// why), or a refusal code of check_name.
int resolve_path(const char *name, char *out);
FILE *open_resolved(const char *name, const char *mode);
// The path a write to `name` replaces or creates: the found form, or for a
// new file the form open_resolved would create it under. 0, -1 when a
// directory part is missing, or a refusal code of check_name.
int resolve_for_writing(const char *name, char *out);
// resolve_path (creating false) or resolve_for_writing (creating true) of a
// name taken inside the directory `base` rather than the working directory;
// out then begins with base. An empty base is the working directory.
int resolve_in(const char *base, const char *name, bool creating, char *out);
// The name as an absolute path, a relative one taken from the working
// directory (and found there without regard to case when it is not there as
// written). False, with out untouched, when it does not fit or there is no
// working directory.
bool absolute_name(const char *name, char *out, size_t out_size);
char *read_line(char *buffer, int size, FILE *file);
long file_length(FILE *file);
void add_extension(char *name, size_t name_size, const char *extension);
int rename(const char *old_name, const char *new_name);

struct dir_handle;
dir_handle *dir_open(const char *path);
// 0 with the next name in out_name (max_path bytes), -1 at the end, -2 when
// the directory could not be read (errno says why).
int dir_next(dir_handle *handle, char *out_name);
void dir_close(dir_handle *handle);

} // namespace vtl
