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

void save_block1_write(const world &w, byte_writer &out);
int save_block1_read(byte_reader &in, world &w, std::string &why);
void save_block2_write(const world &w, int faded, byte_writer &out);
// The display's part goes into w.graphics, the robot files' positions into
// w.read_file_position and w.write_file_position; `faded` gets the flag.
int save_block2_read(byte_reader &in, world &w, int &faded, std::string &why);

} // namespace vtl
