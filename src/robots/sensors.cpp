// Sensors: the commands a message gives a sensor, and the messages a sensor
// passes on to its robot.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/movement.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

// Turns a message text into an order for a sensor and carries it out, and reports sensor events to
// the robot named in the sensor's record. sensor_order parses the text, finds the sensor either
// under the player or on the top layer, then moves, removes or recolours it there. A sensor that
// meets the player goes beneath him, and the world's player_under fields keep what lay there
// before. Reports go out through message_named, which can call sensor_order again, but the texts
// sent here parse as no order, so that ends at once.
enum class order_kind { none, move, die, glyph, color };

struct sensor_command {
    order_kind kind = order_kind::none;
    int value = 0; // direction 0..3, glyph or colour
};

// Later matches win over earlier ones, as the tests run in table order.
sensor_command parse_order(const char *text) {
    sensor_command c;
    static constexpr char letters[] = "NSEW";
    if (text[0] && !text[1]) {
        // The index in the letters is the direction, so "w" gives 3.
        const char *hit = std::strchr(letters, std::toupper(static_cast<unsigned char>(text[0])));
        if (hit && *hit) c = {order_kind::move, static_cast<int>(hit - letters)};
    }
    if (strcasecmp(text, "DIE") == 0) c = {order_kind::die, 0};
    if (strncasecmp(text, "CHAR", 4) == 0) {
        const char *p = text + 4;
        // Takes a quoted character or a decimal number: CHAR'A and CHAR65 both give 65. Numbers
        // keep their low byte, so CHAR300 gives 44.
        if (*p == '\'' && p[1]) c = {order_kind::glyph, static_cast<unsigned char>(p[1])};
        else if (std::isdigit(static_cast<unsigned char>(*p))) c = {order_kind::glyph, std::atoi(p) & 0xFF};
    }
    // The colour is hexadecimal, so COLOR1F gives 31. Without a digit after the word the text is
    // no order.
    if (strncasecmp(text, "COLOR", 5) == 0 && std::isxdigit(static_cast<unsigned char>(text[5])))
        c = {order_kind::color, static_cast<int>(std::strtol(text + 5, nullptr, 16) & 0xFF)};
    return c;
}

size_t cell(const board &b, int x, int y) { return static_cast<size_t>(y) * b.width + x; }

void send_thud(world &w, const sensor &s) { message_named(w, s.target_robot, "SENSORTHUD", 0); }

// The sensor at (sx, sy) slips under the player at (px, py).
void slip_under_player(world &w, int n, int sx, int sy, int px, int py) {
    board &b = *w.active_board;
    size_t p = cell(b, px, py);
    // What lies under the player is saved before the sensor overwrites it.
    w.player_under_id = b.under_id_plane[p];
    w.player_under_color = b.under_color_plane[p];
    w.player_under_param = b.under_param_plane[p];
    b.under_id_plane[p] = thing_sensor;
    b.under_param_plane[p] = static_cast<uint8_t>(n);
    // The colour is read from the sensor's old cell, so this must come before remove_top clears
    // that cell.
    b.under_color_plane[p] = b.color_plane[cell(b, sx, sy)];
    remove_top(w, sx, sy);
}

} // namespace

void sensor_order(world &w, int n, const char *command) {
    board *bp = w.active_board;
    if (!bp || n < 1 || n >= static_cast<int>(bp->sensors.size()) || !bp->sensors[n]) return;
    board &b = *bp;
    sensor &s = *b.sensors[n];
    sensor_command c = parse_order(command);
    if (c.kind == order_kind::none) return;
    // The glyph lives in the sensor's record, so this order needs no search for its cell.
    if (c.kind == order_kind::glyph) {
        s.glyph = static_cast<uint8_t>(c.value);
        return;
    }
    int px = w.player_x, py = w.player_y;
    // The player hides a sensor beneath him, so the under layer is checked first; the number must
    // match too, as another sensor may lie there.
    bool under = px >= 0 && py >= 0 && px < b.width && py < b.height &&
                 b.under_id_plane[cell(b, px, py)] == thing_sensor &&
                 b.under_param_plane[cell(b, px, py)] == n;
    int sx = -1, sy = -1;
    if (!under) {
        // Setting sx also ends the outer loop, as the break leaves only the inner one.
        for (int y = 0; y < b.height && sx < 0; y++)
            for (int x = 0; x < b.width; x++)
                if (b.id_plane[cell(b, x, y)] == thing_sensor && b.param_plane[cell(b, x, y)] == n) {
                    sx = x;
                    sy = y;
                    break;
                }
        // A sensor with a record but no cell on the board ignores the remaining orders.
        if (sx < 0) return;
    }
    switch (c.kind) {
    case order_kind::move:
        if (under) {
            // A sensor under the player carries him along: the player is the thing moved, and if
            // he cannot move neither does the sensor.
            if (move_thing(w, px, py, c.value, 0x01F) != move_moved) {
                send_thud(w, s);
                return;
            }
            // The sensor came to the top of the player's old cell; it
            // slips under the player again.
            locate_player(w);
            slip_under_player(w, n, px, py, w.player_x, w.player_y);
            return;
        } else {
            int result = move_thing(w, sx, sy, c.value, 0x09F);
            if (result == move_hit_player) {
                // The message only redirects robots, so sx, sy and the player's cell still hold
                // for the step after it.
                sensor_notify_on(w, n);
                slip_under_player(w, n, sx, sy, w.player_x, w.player_y);
            } else if (result != move_moved) {
                send_thud(w, s);
            }
        }
        return;
    case order_kind::die:
        if (under) remove_under(w, px, py);
        else remove_top(w, sx, sy);
        // The record goes after the cell that shows it, and s must not be used from here on.
        sensor_delete(b, n);
        return;
    case order_kind::color:
        if (under) b.under_color_plane[cell(b, px, py)] = static_cast<uint8_t>(c.value);
        else b.color_plane[cell(b, sx, sy)] = static_cast<uint8_t>(c.value);
        return;
    default:
        return;
    }
}

// A number naming no sensor is ignored. The message respects the lock of the robot that gets it.
void sensor_notify_on(world &w, int n) {
    board *b = w.active_board;
    if (!b || n < 1 || n >= static_cast<int>(b->sensors.size()) || !b->sensors[n]) return;
    message_named(w, b->sensors[n]->target_robot, "SENSORON", 0);
}

void sensor_notify_pushed(world &w, int n) {
    board *b = w.active_board;
    if (!b || n < 1 || n >= static_cast<int>(b->sensors.size()) || !b->sensors[n]) return;
    message_named(w, b->sensors[n]->target_robot, "SENSORPUSHED", 0);
}

} // namespace vtl
