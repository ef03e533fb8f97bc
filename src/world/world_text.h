// The readable text form of a world: what the toolkit's dump prints and its
// build reads back. Parsing reports the file, the line and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

namespace vtl {

// A world as the text describes it: the record plus the two display tables
// that the file carries but the record does not hold.
struct world_source {
    world w;
    // The world record's own tables, under the names the text form uses.
    uint8_t (&charset)[world_charset_bytes];
    uint8_t (&palette)[world_palette_bytes];
    // "file:line: what" for what builds but is likely a mistake.
    std::vector<std::string> warnings;
    world_source();
    ~world_source();
    world_source(const world_source &) = delete;
    world_source &operator=(const world_source &) = delete;
};

struct text_options {
    std::string resource_dir; // where "vtl_default.chr" is found
    size_t max_cells = max_world_cells; // cells of all boards together
};

// Reads a source file, or the "world.txt" of a source directory. 0 success;
// otherwise 2 with "file:line: what is wrong" in message.
int parse_world_source(const char *path, world_source &out, const text_options &options,
                       std::string &message);
// Parses text held in memory; `name` is used in messages and `base_dir`
// resolves the files the text names.
int parse_world_text(const std::string &text, const char *name, const char *base_dir,
                     world_source &out, const text_options &options, std::string &message);

// The text source a world name stands for: the file itself when it is a
// text file named ".txt", or the "world.txt" of a directory; empty when the
// name is neither.
std::string world_source_file(const char *path);
// True when the file's first bytes are text (a source, a program's text).
bool file_reads_as_text(const char *path);
// Builds a source (a file, or a directory holding world.txt) into the bytes
// the toolkit's build would write for it. 0 success; otherwise 2 with
// "file:line: what is wrong" in message.
int build_world_bytes(const char *path, const text_options &options, std::vector<uint8_t> &bytes,
                      std::string &message);

// Prints the world in the form parse_world_text reads back.
void print_world_text(const world &w, const uint8_t *charset, const uint8_t *palette,
                      const text_options &options, std::string &out);

// The appearance and damage tables a new world starts with (index space of
// the robot command that changes them: thing_chars, missile_hue,
// bullet_hues, thing_damage).
void default_appearance(uint8_t out[455]);
// The sixteen default colours, 0..63 per component.
void default_palette(uint8_t out[world_palette_bytes]);

// Turns robot-language text into a program. 0 success; otherwise non-zero
// with the message and the line (within the text) that is wrong.
int assemble_robot_source(const std::string &text, std::vector<uint8_t> &program,
                          std::string &message, int &line);

} // namespace vtl
