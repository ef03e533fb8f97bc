// The file chooser's changes to the file system: removing, renaming and
// creating entries. Removal never follows a symbolic link: a link is removed
// as itself, so nothing outside the chosen directory is touched.
#pragma once

namespace vtl {

// Removes a file or link (or an empty directory); 0 or -1.
int remove_entry(const char *name);
// Removes the plain files directly inside the directory, keeping it and
// everything else in it; the number removed, or -1 when it cannot be opened
// (a link to a directory is refused).
int remove_plain_files(const char *directory);
// Removes the directory with everything inside it; 0, or -1 when something
// stayed. A link in place of the directory, or met inside it, is not
// followed.
int remove_tree(const char *directory);
// Gives an entry a new name without replacing an existing one; 0 or -1.
int rename_entry(const char *old_name, const char *new_name);
// Creates a directory (0777 before the process's mask); 0, or -1 also when
// any entry of that name exists.
int make_directory(const char *name);
// Whether anything, even a dangling link, has that name.
bool entry_exists(const char *name);
bool is_directory(const char *name);
bool is_link(const char *name);

} // namespace vtl
