// Board, robot, scroll and sensor records as world files and saved games
// store them. Readers check every size against the bytes that are there and
// report damage in `why`; they never read outside the file.
#pragma once

#include <string>

#include "world/byte_io.h"
#include "world/world.h"

namespace vtl {

// Reads one entry of the board table and, when it names a record, the record
// at its offset; the position ends just after the entry. Returns 0 with the
// board, or with null for an empty slot (size 0, or a board of no width or
// height); 1 when the entry or the record is damaged.
int board_read(byte_reader &in, bool is_save, board *&out, std::string &why);
// Reads a board record from a view of exactly its own bytes; a board (or
// overlay) of more than `cell_budget` cells, or of more than one board may
// hold, is refused as damage. 0 with the board (null for one of no width or
// height), 1 when damaged.
int board_record_read(byte_reader &record, bool is_save, size_t cell_budget, board *&out, std::string &why);
// Writes the record at the end of the buffer and returns its size. The
// board's tables must hold no empty slot (compact_board_lists).
size_t board_write(const board &b, byte_writer &out, bool is_save);
// True when the format can hold the board: without an overlay its width
// must not be a multiple of 256, or a reader takes the record for one that
// has an overlay.
bool board_storable(const board &b);

// Reads into an existing record (used for the global robot as well).
int robot_read(byte_reader &in, bool is_save, robot &r, std::string &why);
void robot_write(const robot &r, byte_writer &out, bool is_save);
int scroll_read(byte_reader &in, scroll &s, std::string &why);
void scroll_write(const scroll &s, byte_writer &out);
int sensor_read(byte_reader &in, sensor &s, std::string &why);
void sensor_write(const sensor &s, byte_writer &out);

} // namespace vtl
