// The file chooser: one dialog per listing, rebuilt after every action, with
// a key hook for the list keys (new, rename, delete, parent) and the name
// field, and the actions themselves between runs.
#include "ui/file_chooser.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "ui/error.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include "input/input_state.h"
#include "ui/line_editor.h"
#include "ui/dialog.h"
#include "ui/file_list.h"
#include "ui/file_ops.h"
#include "ui/help_viewer.h"

namespace vtl {

namespace {

constexpr int name_field_length = 55;
constexpr int list_rows = 17;
constexpr int file_list_width = 55, directory_list_width = 15;
constexpr int file_rename_length = 29, directory_rename_length = 14;

enum chooser_result {
    result_name = 0,
    result_file = 1,
    result_directory = 2,
    result_new_directory = 3,
    result_delete_file = 4,
    result_relist = 5,
    result_delete_directory = 6,
    result_parent = -2,
    result_cancel = -1,
};

struct chooser {
    char *name;
    bool show_directories;
    std::vector<file_entry> files;
    std::vector<std::string> directories;
    std::vector<const char *> file_items, directory_items;
    int file_selected = 0, directory_selected = 0;
    int file_index = 0, directory_index = -1, name_index = 0;
    element *file_list = nullptr, *directory_list = nullptr;
};

bool change_directory(const char *path) { return ::chdir(path) == 0; }

// Deeper than a name buffer holds is still a place to come back to.
std::string working_directory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

void copy_name(char *name, const char *text, size_t limit) {
    std::snprintf(name, limit + 1, "%s", text);
}

// Renames the selected entry of the focused list by editing its name where
// it stands.
void rename_selected(chooser &c, dialog &d, bool in_files) {
    element &list = in_files ? *c.file_list : *c.directory_list;
    int index = list_selected(list);
    const char *old_name = nullptr;
    if (in_files && index < static_cast<int>(c.files.size())) old_name = c.files[index].name.c_str();
    if (!in_files && index < static_cast<int>(c.directories.size()))
        old_name = c.directories[index].c_str();
    if (!old_name || !std::strcmp(old_name, "..")) return;
    char edited[max_path];
    std::snprintf(edited, sizeof edited, "%s", old_name);
    int row = d.y + list.y + index - list_scroll(list);
    int key = edit_line(edited, in_files ? file_rename_length : directory_rename_length,
                        d.x + list.x, row, 249, 2, 0, nullptr);
    if (key == key_escape || key == -1 || !edited[0] || !std::strcmp(edited, old_name)) return;
    rename_entry(old_name, edited);
}

int chooser_hook(world *, dialog &d, int key) {
    chooser &c = *static_cast<chooser *>(d.user);
    bool in_files = d.focus == c.file_index;
    bool in_directories = c.show_directories && d.focus == c.directory_index;
    auto finish = [&](int result) {
        d.done = 1;
        d.result = result;
        return 0;
    };
    // The name field follows the file list's selection first, so that a
    // key acting on "the named file" acts on the one the user sees selected.
    if (in_files && !c.files.empty())
        copy_name(c.name, c.files[list_selected(*c.file_list)].name.c_str(), name_field_length);
    if (in_files || in_directories) {
        if (alt_held(1) && key == 'd') return finish(result_delete_file);
        if (alt_held(1) && key == 'n') return finish(result_new_directory);
        if (alt_held(1) && key == 'r') {
            rename_selected(c, d, in_files);
            return finish(result_relist);
        }
        if (key == key_delete) return finish(in_directories ? result_delete_directory : result_delete_file);
        if (key == key_backspace) return finish(result_parent);
    }
    if (d.focus == c.name_index) {
        size_t n = std::strlen(c.name);
        for (size_t i = 0; i < c.files.size(); i++)
            if (strncasecmp(c.files[i].name.c_str(), c.name, n) == 0) {
                list_select(*c.file_list, static_cast<int>(i));
                break;
            }
        if (key == key_return) return finish(result_name);
    }
    return key;
}

// Lists the working directory and runs the dialog once; the names of the
// selected file and directory are left in selected_file and
// selected_directory.
int run_listing(world *w, chooser &c, const char *const *extensions, const char *title, int mode,
                std::string &selected_file, std::string &selected_directory) {
    // A listing that failed part way is not the directory's whole content:
    // say so rather than show a shorter (or empty) list as if it were.
    if (list_directory(".", extensions, c.show_directories, c.files, c.directories) != 0) {
        std::string message = std::string("Cannot read this directory: ") + std::strerror(errno);
        error(message.c_str(), error_error, choice_ok, 0);
    }
    c.file_items.clear();
    for (const auto &f : c.files) c.file_items.push_back(f.shown.c_str());
    c.directory_items.clear();
    for (const auto &n : c.directories) c.directory_items.push_back(n.c_str());
    c.file_selected = c.directory_selected = 0;
    std::string where = shown_directory(working_directory());

    std::vector<element *> elements;
    c.file_list = make_list(2, 2, c.file_items.data(), static_cast<int>(c.file_items.size()),
                            list_rows, file_list_width, result_file, &c.file_selected);
    c.file_index = 0;
    elements.push_back(c.file_list);
    c.directory_list = nullptr;
    c.directory_index = -1;
    if (c.show_directories) {
        c.directory_list = make_list(59, 2, c.directory_items.data(),
                                     static_cast<int>(c.directory_items.size()), list_rows,
                                     directory_list_width, result_directory, &c.directory_selected);
        c.directory_index = static_cast<int>(elements.size());
        elements.push_back(c.directory_list);
    }
    c.name_index = static_cast<int>(elements.size());
    elements.push_back(make_input(2, 20, "", name_field_length, 0, c.name));
    elements.push_back(make_button(60, 20, "OK", result_name));
    elements.push_back(make_button(65, 20, "Cancel", result_cancel));
    elements.push_back(make_text(2, 1, where.c_str()));
    if (c.show_directories) elements.push_back(make_text(59, 1, "Directories"));

    dialog d;
    make_dialog(d, 2, 1, 76, 23, title, elements.data(), static_cast<int>(elements.size()),
                mode == chooser_save ? c.name_index : c.file_index);
    d.key_hook = chooser_hook;
    d.user = &c;
    d.help_screen = help_chooser_screen;
    int result = run_dialog(w, d);
    selected_file.clear();
    if (c.file_selected < static_cast<int>(c.files.size()))
        selected_file = c.files[c.file_selected].name;
    selected_directory.clear();
    if (c.show_directories && c.directory_selected < static_cast<int>(c.directories.size()))
        selected_directory = c.directories[c.directory_selected];
    free_dialog(d);
    return result;
}

void new_directory(world *w) {
    char name[33] = "";
    element *elements[] = {make_input(2, 2, "New directory name: ", 32, 0, name),
                           make_button(15, 4, "OK", 0), make_button(37, 4, "Cancel", 1)};
    dialog d;
    make_dialog(d, 11, 8, 57, 7, "Create New Directory", elements, 3, 0);
    int result = run_dialog(w, d);
    free_dialog(d);
    if (result != 0 || !name[0]) return;
    // An existing name is the user's slip, not a reason to end the program.
    if (entry_exists(name)) {
        std::string message = std::string(name) + " already exists.";
        error(message.c_str(), error_error, choice_ok, 0);
        return;
    }
    make_directory(name);
}

void delete_named(world *w, char *name) {
    if (!name[0] || !std::strcmp(name, ".") || !std::strcmp(name, "..") || !entry_exists(name))
        return;
    std::string message = std::string("Delete ") + name + " - are you sure?";
    if (confirm_box(w, message.c_str()) != 0) return;
    if (remove_entry(name) == 0) name[0] = 0;
}

void delete_directory(world *w, const std::string &name) {
    if (name.empty() || name == ".." || name == ".") return;
    std::string message = "Delete " + name + " - are you sure?";
    if (confirm_box(w, message.c_str()) != 0) return;
    // A link is deleted as a link: what it points to stays untouched.
    if (is_link(name.c_str())) {
        ::unlink(name.c_str());
        return;
    }
    if (yes_no_box(w, "Delete subdirectories recursively?") == 0)
        remove_tree(name.c_str());
    else
        remove_plain_files(name.c_str());
}

// The name field after OK or Enter; true when the choice is final.
bool take_name(world *w, char *name, int mode) {
    if (name[0] && is_directory(name)) {
        if (change_directory(name)) name[0] = 0;
        return false;
    }
    char directory[max_path];
    dir_part(name, directory, sizeof directory);
    const char *base = name + std::strlen(directory) + (directory[0] ? 1 : 0);
    if (mode == chooser_save) {
        if (directory[0]) {
            // Only once inside it does the directory part go: a mistyped
            // directory must not turn into a save in the wrong place.
            if (change_directory(directory)) std::memmove(name, base, std::strlen(base) + 1);
            return false;
        }
        if (entry_exists(name)) {
            std::string message = std::string(name) + " already exists, overwrite?";
            return yes_no_box(w, message.c_str()) == 0;
        }
        return name[0] != 0;
    }
    if (!name[0] || !entry_exists(name)) {
        name[0] = 0;
        return false;
    }
    if (directory[0]) {
        if (!change_directory(directory)) return false;
        std::memmove(name, base, std::strlen(base) + 1);
    }
    return true;
}

} // namespace

int choose_file(world *w, const char *const *extensions, char *name, const char *title,
                bool show_directories, int mode, bool keep_directory) {
    std::string start = working_directory();
    chooser c;
    c.name = name;
    c.show_directories = show_directories;
    int result;
    for (;;) {
        std::string selected_file, selected_directory;
        int r = run_listing(w, c, extensions, title, mode, selected_file, selected_directory);
        if (r == result_cancel) {
            result = -1;
            break;
        }
        if (r == result_name || r == result_file) {
            // A file picked in the list is taken whole: the name field holds
            // only its first 55 characters, which may name no file at all.
            if (r == result_file && !selected_file.empty() && selected_file.size() < chooser_name_size)
                std::snprintf(name, chooser_name_size, "%s", selected_file.c_str());
            if (take_name(w, name, mode)) {
                result = 0;
                break;
            }
        } else if (r == result_directory) {
            // The name typed so far stays: type a name, then pick where it goes.
            if (!selected_directory.empty()) change_directory(selected_directory.c_str());
        } else if (r == result_new_directory) {
            new_directory(w);
        } else if (r == result_delete_file) {
            delete_named(w, name);
        } else if (r == result_delete_directory) {
            delete_directory(w, selected_directory);
        } else if (r == result_parent && show_directories) {
            change_directory("..");
        }
    }
    if (result == -1) {
        name[0] = 0;
        change_directory(start.c_str());
        return -1;
    }
    std::string now = working_directory();
    if (!keep_directory && now != start) {
        std::string full = now + "/" + name;
        if (full.size() >= chooser_name_size) {
            // A cut path would name some other file.
            error("The chosen path is too long.", error_error, choice_ok, 0);
            name[0] = 0;
            change_directory(start.c_str());
            return -1;
        }
        std::snprintf(name, chooser_name_size, "%s", full.c_str());
        change_directory(start.c_str());
    }
    return 0;
}

int choose_file_to_open(world *w, const char *const *extensions, char *name, const char *title,
                        bool show_directories) {
    return choose_file(w, extensions, name, title, show_directories, chooser_open, true);
}

int choose_file_to_save(world *w, const char *const *extensions, char *name, const char *title,
                        bool show_directories) {
    return choose_file(w, extensions, name, title, show_directories, chooser_save, false);
}

namespace {

int choose_game(world *w, const char *const *extensions, char *name, const char *title, int mode) {
    const char *user = user_files_dir();
    if (!user) {
        return mode == chooser_save ? choose_file_to_save(w, extensions, name, title, true)
                                    : choose_file_to_open(w, extensions, name, title, true);
    }
    std::string back = working_directory();
    if (!change_directory(user)) back.clear();
    // A name given as a path stays as given; a bare one is looked for here.
    int result = choose_file(w, extensions, name, title, true, mode, true);
    if (result == 0 && !absolute_name(name, name, chooser_name_size)) result = -1;
    if (!back.empty()) change_directory(back.c_str());
    if (result != 0) name[0] = 0;
    return result;
}

} // namespace

int choose_game_to_save(world *w, const char *const *extensions, char *name, const char *title) {
    return choose_game(w, extensions, name, title, chooser_save);
}

int choose_game_to_restore(world *w, const char *const *extensions, char *name, const char *title) {
    return choose_game(w, extensions, name, title, chooser_open);
}

} // namespace vtl
