// What the file chooser lists: files with a wanted extension (world files
// with their world names), sub-directories, and their order.
#pragma once

#include <string>
#include <vector>

namespace vtl {

struct file_entry {
    std::string name;  // the file's own name
    std::string shown; // what the list shows
};

// Whether the name is longer than 3 characters and ends in one of the
// extensions (a null-terminated list), from a "." at its 4th or 3rd
// position from the end, without regard to case.
bool has_listed_extension(const char *name, const char *const *extensions);
// Names beginning with "." first, then the rest without regard to case.
bool listed_before(const std::string &a, const std::string &b);
// The text for a file: world files show their world name (read from the
// file at path) from column 30.
std::string shown_file_text(const char *name, const char *path);
// The directory's files and (when wanted) sub-directories, sorted; a
// directory that cannot be read gives empty lists.
// 0, or -1 (errno set) when the directory could not be opened or read to its
// end; what was read before the failure is still listed.
int list_directory(const char *path, const char *const *extensions, bool with_directories,
                   std::vector<file_entry> &files, std::vector<std::string> &directories);
// The working directory as the chooser shows it: long paths keep their end.
std::string shown_directory(const std::string &path);

} // namespace vtl
