// Writing the robots dump.
#include "robots/robot_dump.h"

#include <cstdio>
#include <string>

#include "bytecode/disassembler.h"
#include "platform/atomic_write.h"
#include "world/world.h"

namespace vtl {

namespace {

// Builds a text snapshot of the robots and writes it out, leaving the world unchanged. A header
// naming the board comes first, then one line per robot in use; the whole text is built in memory
// before it goes to the file writer. Names and commands are quoted with quotes, backslashes and
// bytes outside 32..126 escaped, so a newline in a name becomes \x0a and each robot stays on one
// line.
void quote_into(std::string &out, const char *text, size_t length) {
    out += '"';
    for (size_t i = 0; i < length && text[i]; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void robot_line(std::string &out, int id, const robot &r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d name=", id);
    out += buf;
    quote_into(out, r.name, sizeof r.name);
    std::snprintf(buf, sizeof buf, " x=%d y=%d line=%d", r.pos_x, r.pos_y, r.program_line);
    out += buf;
    // The smaller of the two sizes, so the size passed to the disassembler never exceeds the bytes
    // held.
    int size = r.program_size < static_cast<int>(r.program.size()) ? r.program_size
                                                                  : static_cast<int>(r.program.size());
    std::string command;
    if (r.program_line == 0) {
        out += " command=-";
    } else if (disassemble_command(r.program.data(), size, r.program_line, false, 10, command) == 0) {
        out += " command=";
        quote_into(out, command.c_str(), command.size());
    } else {
        out += " command=?"; // a position at no well-formed command: the robot is stuck there
    }
    std::snprintf(buf, sizeof buf, " step=%d", r.line_position);
    out += buf;
    // Seven ints of up to 11 characters and 54 characters of text make 131 at most, which fits
    // buf; snprintf would cut a longer line short.
    std::snprintf(buf, sizeof buf, " cycle=%d waited=%d run_state=%d locked=%d stack=%d loops=%d walk=%d",
                  r.cycle, r.cycles_waited, r.run_state, r.locked, r.stack_depth, r.loops,
                  r.walk_direction);
    out += buf;
    bool any = false;
    for (int i = 0; i < local_counter_total; i++) {
        // Zero counters are left out and numbering starts at 1: local_counters[2] holding 5 prints
        // as local3=5.
        if (r.local_counters[i] == 0) continue;
        std::snprintf(buf, sizeof buf, " local%d=%d", i + 1, r.local_counters[i]);
        out += buf;
        any = true;
    }
    if (!any) out += " locals=0";
    out += '\n';
}

} // namespace

std::string robots_dump_text(const world &w) {
    std::string out;
    const board *b = w.active_board;
    out += "# robots of board ";
    out += std::to_string(w.active_board_id);
    out += b ? " " : "";
    if (b) quote_into(out, b->name, sizeof b->name);
    out += '\n';
    if (w.world_robot.in_use) robot_line(out, 0, w.world_robot);
    if (!b) return out;
    // Slot 0 stands for the global robot, already written from world_robot.
    for (size_t id = 1; id < b->robots.size(); id++) {
        const robot *r = b->robots[id];
        if (r && r->in_use) robot_line(out, static_cast<int>(id), *r);
    }
    return out;
}

int write_robots_dump(const world &w, const char *path) {
    if (!path) return -1;
    std::string text = robots_dump_text(w);
    return write_file_atomically(path, text.data(), text.size()) == write_ok ? 0 : -1;
}

} // namespace vtl
