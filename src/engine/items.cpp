// What the player's touch does to each touchable thing: one handler per
// thing in a table by id, and the sixteen key slots.
#include "engine/items.h"

#include <cstdio>

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "display/text_screen.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "engine/robot_hooks.h"
#include "engine/scroll_reader.h"
#include "things/things.h"
#include "ui/dialog.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

// Decides what happens when the player touches a cell. touch_item packs the world, board, cell and
// direction into a touch and calls the handler that a table holds for the thing's id. Handlers
// answer 1 when they took the thing away, made floor of it or sent the player through a transport,
// and 0 otherwise, even where a door opened or a chest was emptied. add_key and remove_key use the
// opposite sense, 0 for success, and the key, lock, door, gate and chest handlers depend on that.
constexpr uint8_t no_key = 127;

// The touched cell, what it holds and how the player came.
struct touch {
    world &w;
    board &b;
    int offset;
    int d;
    // These three read the planes afresh on each call, so after a handler changes the cell they
    // describe the new content. A handler that needs the old value must copy it first.
    int id() const { return b.id_plane[offset]; }
    int p() const { return b.param_plane[offset]; }
    int c() const { return b.color_plane[offset]; }
    // Leaves the colour alone, so a door keeps its colour, and with it the key it needs, while it
    // opens or closes.
    void set(int id, int param) {
        b.id_plane[offset] = static_cast<uint8_t>(id);
        b.param_plane[offset] = static_cast<uint8_t>(param);
    }
};

int take(touch &t) {
    // Anything needed from the item must be read before this, since the cell no longer describes
    // it afterwards.
    remove_top_at(t.w, t.offset);
    return 1;
}

void add(world &w, const char *name, int amount) { counter_inc(w, name, amount, 0); }

void chest_text(world &w, const char *before, int n, const char *after) {
    show_message_num(w, before, n, after);
}

// The potion or ring in a chest is offered first; 1 when taken.
bool offer(world &w, const char *question) {
    show_pointer();
    // confirm_box answers 0 when the player accepts.
    return confirm_box(&w, question) == 0;
}

int chest(touch &t) {
    world &w = t.w;
    // The low four bits are the kind of content and the high four its amount: 0x52 is kind 2 with
    // v = 5, so 25 coins and 25 points. For a key v is the colour, for a potion or ring the effect
    // number.
    int kind = t.p() & 0x0F, v = t.p() >> 4;
    if (kind == 0) {
        play_effect(40);
        return 0;
    }
    play_effect(41);
    const char *in = "Inside the chest you find ";
    switch (kind) {
    case 1:
        // Returning here skips the emptying at the end, so the key stays in the chest for another
        // visit. A refused potion or ring is kept the same way.
        if (add_key(w, v) != 0) {
            show_message(w, "Inside the chest is a key, but you can't carry any more keys!");
            return 0;
        }
        show_message(w, "Inside the chest you find a key.");
        break;
    case 2:
        chest_text(w, in, 5 * v, " coins.");
        add(w, "COINS", 5 * v);
        add(w, "SCORE", 5 * v);
        break;
    case 3:
        if (v < 2)
            show_message(w, "Inside the chest you find 1 free life.");
        else
            chest_text(w, in, v, " free lives.");
        add(w, "LIVES", v);
        break;
    case 4:
        chest_text(w, in, 5 * v, " rounds of ammo.");
        add(w, "AMMO", 5 * v);
        break;
    case 5:
        chest_text(w, in, 5 * v, " gems.");
        add(w, "GEMS", 5 * v);
        add(w, "SCORE", 5 * v);
        break;
    case 6:
        chest_text(w, in, 5 * v, " health.");
        add(w, "HEALTH", 5 * v);
        break;
    case 7:
    case 8:
        if (!offer(w, kind == 7 ? "Inside the chest you find a potion. Drink it?"
                                : "Inside the chest you find a ring. Wear it?"))
            return 0;
        apply_effect(w, v);
        break;
    case 9:
        chest_text(w, in, 5 * v, " low strength bombs.");
        add(w, "LOBOMBS", 5 * v);
        break;
    case 10:
        chest_text(w, in, 5 * v, " high strength bombs.");
        add(w, "HIBOMBS", 5 * v);
        break;
    // Kinds 11 to 15 give nothing and the chest keeps its parameter.
    default: return 0;
    }
    // The effect of a potion may have changed the board; the chest is
    // emptied where it stands only if it is still there.
    if (t.id() == thing_chest) t.b.param_plane[t.offset] = 0;
    return 0;
}

int gem(touch &t) {
    play_effect(0);
    add(t.w, "GEMS", 1);
    add(t.w, "SCORE", 1);
    return take(t);
}

int magic_gem(touch &t) {
    play_effect(1);
    add(t.w, "GEMS", 1);
    add(t.w, "HEALTH", 1);
    add(t.w, "SCORE", 1);
    return take(t);
}

int health(touch &t) {
    play_effect(2);
    add(t.w, "HEALTH", t.p());
    return take(t);
}

int ring_or_potion(touch &t) {
    apply_effect(t.w, t.p());
    return take(t);
}

int energizer(touch &t) {
    play_effect(16);
    show_message(t.w, "Energize!");
    robot_calls().raise_builtin(t.w, 0, msg_invinco);
    // The same event and count as the Invinco effect, but without the 5 points that apply_effect
    // adds.
    counter_set(t.w, "INVINCO", 113, 0);
    return take(t);
}

int goop(touch &t) {
    play_effect(48);
    show_message(t.w, "There is goop in your way!");
    robot_calls().raise_builtin(t.w, 0, msg_goop_touched);
    return 0;
}

int ammo(touch &t) {
    play_effect(3);
    add(t.w, "AMMO", t.p());
    return take(t);
}

int bomb(touch &t) {
    int p = t.p();
    if (t.b.bombs_collectable == 0) {
        play_effect(33);
        // Where bombs cannot be collected the touch lights them. Only bit 0 of the parameter
        // survives, moved to the top bit: 0 stays 0 and 1 becomes 128.
        t.set(thing_lit_bomb, (p * 128) & 0xFF);
        return 0;
    }
    play_effect(p == 0 ? 6 : 7);
    add(t.w, p == 0 ? "LOBOMBS" : "HIBOMBS", 1);
    return take(t);
}

int key(touch &t) {
    if (add_key(t.w, t.c()) != 0) {
        play_effect(9);
        show_message(t.w, "You can't carry any more keys!");
        return 0;
    }
    play_effect(8);
    show_message(t.w, "You grab the key.");
    return take(t);
}

int lock(touch &t) {
    if (remove_key(t.w, t.c()) != 0) {
        play_effect(11);
        show_message(t.w, "You need an appropriate key!");
        return 0;
    }
    play_effect(10);
    show_message(t.w, "You open the lock.");
    return take(t);
}

// The way each opening kind swings.
constexpr int door_opens[8] = {dir_north, dir_west, dir_north, dir_east,
                               dir_south, dir_west, dir_south, dir_east};

int door(touch &t) {
    int p = t.p();
    // Bit 8 marks a locked door; the low three bits choose the way it swings. The matching key is
    // used up here, before it is known whether the door can move.
    if (p & 8) {
        if (remove_key(t.w, t.c()) != 0) {
            play_effect(19);
            show_message(t.w, "The door is locked!");
            return 0;
        }
        show_message(t.w, "You unlock and open the door.");
    } else {
        show_message(t.w, "You open the door.");
    }
    // The cell must hold the open door before the move, because move_thing reads the id and
    // parameter it carries from the cell itself.
    t.set(thing_open_door, p & 7);
    int x = t.offset % t.b.width, y = t.offset / t.b.width;
    if (move_thing(t.w, x, y, door_opens[p & 7], 0x01D) != move_moved) {
        show_message(t.w, "The door is blocked from opening!");
        play_effect(19);
        // The lock bit is not put back: a locked door with parameter 11 that cannot swing east
        // returns as 3, so the next try needs no second key.
        t.set(thing_door, p & 7);
        return 0;
    }
    play_effect(20);
    return 0;
}

int gate(touch &t) {
    // Parameter 0 is an unlocked gate; any other value costs a key of the gate's colour.
    if (t.p() == 0) {
        show_message(t.w, "You open the gate.");
    } else if (remove_key(t.w, t.c()) != 0) {
        play_effect(14);
        show_message(t.w, "The gate is locked!");
        return 0;
    } else {
        show_message(t.w, "You unlock and open the gate.");
    }
    t.set(thing_open_gate, 22);
    play_effect(15);
    return 0;
}

int transport(touch &t) {
    int x = t.offset % t.b.width, y = t.offset / t.b.width;
    // pass_transport answers 0 on success, which is turned round here. It puts the player down at
    // the exit itself.
    return pass_transport(t.w, x, y, t.d, thing_player, 0, 0, 1) == 0 ? 1 : 0;
}

int coin(touch &t) {
    play_effect(4);
    add(t.w, "COINS", 1);
    add(t.w, "SCORE", 1);
    return take(t);
}

int pouch(touch &t) {
    // The low four bits count gems and the high four coins, both in fives: 0x32 holds 10 gems and
    // 15 coins and scores 25.
    int g = 5 * (t.p() & 0x0F), k = 5 * (t.p() >> 4);
    play_effect(38);
    counter_inc(t.w, "GEMS", g, 1);
    counter_inc(t.w, "COINS", k, 1);
    counter_inc(t.w, "SCORE", g + k, 1);
    char text[line_text_size];
    std::snprintf(text, sizeof text, "The pouch contains %d gems and %d coins.", g, k);
    show_message(t.w, text);
    return take(t);
}

int forest(touch &t) {
    play_effect(13);
    // Only the id changes in this branch, so colour, parameter and the layer below stay; otherwise
    // the forest is removed like an item.
    if (t.b.forest_turns_to != 0) {
        t.b.id_plane[t.offset] = thing_floor;
        return 1;
    }
    return take(t);
}

int life(touch &t) {
    play_effect(5);
    add(t.w, "LIVES", 1);
    show_message(t.w, "You find a free life!");
    return take(t);
}

int invis_wall(touch &t) {
    // The wall stays where it is with its colour, now visible. The new id has no handler, so a
    // second touch does nothing.
    t.b.id_plane[t.offset] = thing_normal;
    show_message(t.w, "Oof! You ran into an invisible wall.");
    play_effect(12);
    return 0;
}

int mine(touch &t) {
    // An explosion carries its setting in the high four bits, which the mine holds in the same
    // place.
    t.set(thing_explosion, t.p() & 0xF0);
    play_effect(36);
    return 0;
}

int eye(touch &t) {
    // The eye holds its setting in bits 3 to 5, and doubling lifts it to bits 4 to 6: 0x18 becomes
    // 0x30.
    t.set(thing_explosion, (t.p() & 0x38) * 2);
    return 0;
}

int thief(touch &t) {
    // The top bit of the parameter is itself the number of gems lost, 0 or 1.
    counter_dec(t.w, "GEMS", t.p() >> 7, 0);
    play_effect(44);
    return 0;
}

int slimeblob(touch &t) {
    int p = t.p();
    // Bit 0x40 makes the blob hurt. Without bit 0x80 the touch also turns it into a breakaway
    // wall.
    if (p & 0x40) hurt_by_thing(t.w, thing_slimeblob);
    if (!(p & 0x80)) t.b.id_plane[t.offset] = thing_breakaway;
    return 0;
}

int ghost(touch &t) {
    hurt_by_thing(t.w, thing_ghost);
    // Bit 0x08 lets the ghost outlast the touch; without it the ghost hurts once and is gone.
    if (!(t.p() & 0x08)) return take(t);
    return 0;
}

int dragon(touch &t) {
    hurt_by_thing(t.w, thing_dragon);
    return 0;
}

int fish(touch &t) {
    // Only a fish with bit 0x40 hurts, and it is used up by doing so; others just stay in the way.
    if (!(t.p() & 0x40)) return 0;
    hurt_by_thing(t.w, thing_fish);
    return take(t);
}

int robot_touched(touch &t) {
    // A damaged cell naming no robot of the board touches nobody (robot
    // number 0 would be the global robot).
    int n = t.p();
    if (!board_robot(t.b, n)) return 0;
    // Kept as direction plus one, seen from the robot: a player moving east came from the west, so
    // 3 + 1 = 4. Set before the robot is told, so that it can already be read then.
    t.b.robots[n]->touched_from = reverse_dir(t.d) + 1;
    tell_robot(t.w, n, msg_touch);
    return 0;
}

int sign_or_scroll(touch &t) {
    play_effect(47);
    show_pointer();
    int id = t.id(), n = t.p();
    read_scroll(t.w, n, id == thing_sign);
    // The cell is read again because it may have changed while the text was open. A sign always
    // stays.
    if (id == thing_scroll && t.id() == thing_scroll) return take(t);
    return 0;
}

using touch_handler = int (*)(touch &t);

struct touch_row {
    int id;
    touch_handler handler;
};

constexpr touch_row touch_rows[] = {
    {thing_chest, chest},         {thing_gem, gem},
    {thing_magic_gem, magic_gem}, {thing_health, health},
    {thing_ring, ring_or_potion}, {thing_potion, ring_or_potion},
    {thing_energizer, energizer}, {thing_goop, goop},
    {thing_ammo, ammo},           {thing_bomb, bomb},
    {thing_key, key},             {thing_lock, lock},
    {thing_door, door},           {thing_gate, gate},
    {thing_transport, transport}, {thing_coin, coin},
    {thing_pouch, pouch},         {thing_forest, forest},
    {thing_life, life},           {thing_invis_wall, invis_wall},
    {thing_mine, mine},           {thing_eye, eye},
    {thing_thief, thief},         {thing_slimeblob, slimeblob},
    {thing_ghost, ghost},         {thing_dragon, dragon},
    {thing_fish, fish},           {thing_robot, robot_touched},
    {thing_sign, sign_or_scroll}, {thing_scroll, sign_or_scroll},
};
static_assert(sizeof touch_rows / sizeof touch_rows[0] == 30);

struct touch_table {
    touch_handler by_id[thing_total] = {};
    // Filled at compile time, so the order of the rows does not matter and an id beyond the table
    // fails to compile. Ids without a row stay null, which touch_item answers with 0.
    constexpr touch_table() {
        for (const touch_row &r : touch_rows) by_id[r.id] = r.handler;
    }
};
constexpr touch_table touch_handlers;

} // namespace

int touch_item(world &w, int offset, int d) {
    board *b = w.active_board;
    if (!b || offset < 0 || offset >= b->width * b->height) return 0;
    touch t{w, *b, offset, d};
    // The mask limits the index to 0..127, so the table needs at least 128 entries.
    touch_handler h = touch_handlers.by_id[t.id() & 127];
    return h ? h(t) : 0;
}

int add_key(world &w, int color) {
    // Takes the first free slot. Several keys of one colour are allowed and fill a slot each; 1
    // means that all slots are full.
    for (uint8_t &slot : w.keys) {
        if (slot != no_key) continue;
        slot = static_cast<uint8_t>(color & 15);
        return 0;
    }
    return 1;
}

int remove_key(world &w, int color) {
    for (uint8_t &slot : w.keys) {
        // The colour is cut to 0..15 and so can never match the 127 of an empty slot. One key goes
        // per call, even if others have the same colour.
        if (slot != (color & 15)) continue;
        slot = no_key;
        return 0;
    }
    return 1;
}

} // namespace vtl
