// The two blocks of run-time state that a saved game adds to the world
// layout, and the save header.
#pragma once

#include <cstdint>
#include <string>

#include "world/byte_io.h"
#include "world/world.h"

namespace vtl {

// The save's version from its first five bytes; 0 when they are not a save.
int save_magic_version(const uint8_t magic[5]);

// State a save carries for the display and the robot files, kept aside
// until the whole file has been read.
struct save_extras {
    uint8_t intensity[16];
    int faded;
    int screen_mode;
    uint8_t full_palette[256 * 3];
    int32_t read_position, write_position;
};

void save_block1_write(const world &w, byte_writer &out);
int save_block1_read(byte_reader &in, world &w, std::string &why);
void save_block2_write(const world &w, int faded, byte_writer &out);
int save_block2_read(byte_reader &in, world &w, save_extras &extras, std::string &why);

// Puts the display state and the robot files of a read save in place.
void save_extras_install(world &w, const save_extras &extras);

} // namespace vtl
