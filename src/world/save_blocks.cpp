// Saved-game blocks 1 and 2: the player's supplies and positions, counters
// and strings, sprites, robot files, the screen mode and full palette, and
// the virtual layer. Every count is checked against the bytes that remain.
#include "world/save_blocks.h"

#include <algorithm>
#include <cstring>


namespace vtl {

// Returns the version as major * 256 + minor, or 0 when the five bytes are not a known save
// signature. The bytes need no terminator, since memcmp looks at a fixed length.
int save_magic_version(const uint8_t m[5]) {
    if (std::memcmp(m, "VTLSA", 5) == 0) return 0x0208;
    if (std::memcmp(m, "VTS", 3) != 0) return 0;
    if (m[3] == 'V' && m[4] == '2') return 0x0205;
    // The major number must be 2 to 10, while the minor is taken as it is: bytes 2 and 7 give 2 *
    // 256 + 7 = 519, which is 0x0207.
    if (m[3] >= 2 && m[3] <= 10) return m[3] * 256 + m[4];
    return 0;
}

// The layout is fixed and carries no counts or tags, so the order and width of each field here
// must match save_block1_read exactly. Changing one side alone shifts everything after it.
void save_block1_write(const world &w, byte_writer &out) {
    out.write_bytes(w.keys, sizeof w.keys);
    out.write_dword(w.score);
    for (int32_t t : {w.blind_time, w.firewalk_time, w.freeze_time, w.slow_time, w.wind_time}) out.write_byte(t);
    for (int32_t x : w.saved_x) out.write_word(x);
    for (int32_t y : w.saved_y) out.write_word(y);
    out.write_dword(w.saved_board[0]);
    out.write_dword(w.saved_board[1]);
    for (int32_t v : {w.saved_player_color, w.player_under_id, w.player_under_color, w.player_under_param,
                      w.message_edges, w.scroll_color_base, w.scroll_color_corner, w.scroll_color_pointer,
                      w.scroll_color_title, w.scroll_color_arrow})
        out.write_byte(v);
    // At most twelve characters are kept. The thirteenth byte stays zero from the initializer, so
    // the stored name always ends inside its field.
    char mod[13] = {};
    std::memcpy(mod, w.playing_mod, 12);
    out.write_bytes(mod, sizeof mod);
}

// Fields go straight into the world and the reads are not checked one by one; in.failed is tested
// once at the end. On a return of 1 the world may therefore already be partly overwritten.
int save_block1_read(byte_reader &in, world &w, std::string &why) {
    in.read_bytes(w.keys, sizeof w.keys);
    w.score = in.read_dword();
    for (int32_t *t : {&w.blind_time, &w.firewalk_time, &w.freeze_time, &w.slow_time, &w.wind_time})
        *t = in.read_byte();
    for (int32_t &x : w.saved_x) x = in.read_word();
    for (int32_t &y : w.saved_y) y = in.read_word();
    w.saved_board[0] = in.read_dword();
    w.saved_board[1] = in.read_dword();
    for (int32_t *v : {&w.saved_player_color, &w.player_under_id, &w.player_under_color, &w.player_under_param,
                       &w.message_edges, &w.scroll_color_base, &w.scroll_color_corner, &w.scroll_color_pointer,
                       &w.scroll_color_title, &w.scroll_color_arrow})
        *v = in.read_byte();
    std::memset(w.playing_mod, 0, sizeof w.playing_mod);
    in.read_bytes(w.playing_mod, 13);
    // A damaged file may hold thirteen nonzero bytes, so the end of the name is forced here.
    w.playing_mod[12] = 0;
    if (in.failed) {
        why = "the file ends inside the player's state";
        return 1;
    }
    return 0;
}

// Must stay in step with save_block2_read field by field. Variable parts are preceded by their
// sizes; the sprite tables have a fixed length and store none.
void save_block2_write(const world &w, int faded, byte_writer &out) {
    out.write_bytes(w.graphics.intensity, sizeof w.graphics.intensity);
    out.write_byte(faded ? 1 : 0);
    out.write_word(w.restart_x);
    out.write_word(w.restart_y);
    // These three values are also in block 1; whichever block is read last decides what the world
    // holds.
    out.write_byte(w.player_under_id);
    out.write_byte(w.player_under_color);
    out.write_byte(w.player_under_param);
    // The count comes from the list itself and not from counter_count, so it always matches the
    // entries that follow.
    out.write_dword(static_cast<int32_t>(w.counter_list.size()));
    for (const counter *c : w.counter_list) {
        size_t n = std::strlen(c->name);
        out.write_dword(c->value);
        out.write_dword(static_cast<int32_t>(n));
        out.write_bytes(c->name, n);
    }
    // Both lengths precede the two texts, so the reader can check them together before allocating.
    // The value is written by its length and may contain zero bytes.
    out.write_dword(static_cast<int32_t>(w.string_list.size()));
    for (const string_var *s : w.string_list) {
        size_t n = std::strlen(s->name);
        out.write_dword(static_cast<int32_t>(n));
        out.write_dword(static_cast<int32_t>(s->length));
        out.write_bytes(s->name, n);
        out.write_bytes(s->value, s->length);
    }
    for (int i = 0; i < sprite_total; i++) {
        // A short sprite list is padded with default sprites, because the reader expects exactly
        // sprite_total records.
        sprite s = i < static_cast<int>(w.sprite_list.size()) ? w.sprite_list[i] : sprite{};
        out.write_word(s.x);
        out.write_word(s.y);
        out.write_word(s.ref_x);
        out.write_word(s.ref_y);
        for (int v : {int(s.color), int(s.flags), int(s.width), int(s.height), int(s.col_x), int(s.col_y),
                      int(s.col_width), int(s.col_height)})
            out.write_byte(v);
    }
    out.write_byte(w.sprites_on);
    out.write_byte(w.sprite_y_order);
    out.write_word(w.spr_collisions);
    for (int i = 0; i < sprite_total; i++)
        out.write_word(i < static_cast<int>(w.spr_clist.size()) ? w.spr_clist[i] : 0);
    out.write_word(w.multiplier);
    out.write_word(w.divider);
    out.write_word(w.circle_divisions);
    out.write_byte(w.builtin_messages_on);
    // The format keeps only twelve characters of each file name.
    char name[12];
    std::memset(name, 0, sizeof name);
    // strnlen stops at twelve, so a longer name is cut and has no terminator: "adventure.txt" is
    // stored as "adventure.tx". The memset before it clears what a shorter name leaves over.
    std::memcpy(name, w.read_file_name, strnlen(w.read_file_name, sizeof name));
    out.write_bytes(name, sizeof name);
    out.write_dword(w.read_file ? static_cast<int32_t>(std::ftell(w.read_file)) : 0);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, w.write_file_name, strnlen(w.write_file_name, sizeof name));
    out.write_bytes(name, sizeof name);
    out.write_dword(w.write_file ? static_cast<int32_t>(std::ftell(w.write_file)) : 0);
    int mode = w.graphics.screen_mode;
    out.write_word(mode);
    // The palette is present only for modes 2 and up; the reader makes the same test on the mode
    // to know whether to expect it.
    if (mode >= 2) out.write_bytes(w.graphics.full_palette, sizeof w.graphics.full_palette);
    out.write_word(w.commands);
    // The smallest of the three sizes keeps both writes below inside their vectors: a size of 100
    // with 80 characters and 100 colors writes 80 of each. A negative size becomes 0 before the
    // cast, which would otherwise make it huge.
    size_t vsize = std::min({static_cast<size_t>(std::max(w.vlayer_size, 0)), w.vlayer_chars.size(),
                             w.vlayer_colors.size()});
    out.write_dword(static_cast<int32_t>(vsize));
    out.write_word(w.vlayer_width);
    out.write_word(w.vlayer_height);
    out.write_bytes(w.vlayer_chars.data(), vsize);
    out.write_bytes(w.vlayer_colors.data(), vsize);
}

namespace {

// True when count items of at least `each` bytes can still be in the file. The product is 64-bit,
// so a huge count cannot wrap around to a small one; a negative count is refused.
bool fits(byte_reader &in, int64_t count, int64_t each) {
    return count >= 0 && count * each <= static_cast<int64_t>(in.remaining());
}

} // namespace

// Counters and strings are appended, so both lists must be empty on entry for the counts set below
// to agree with them. On a return of 1, entries already read stay in the lists and belong to the
// world.
int save_block2_read(byte_reader &in, world &w, int &faded, std::string &why) {
    in.read_bytes(w.graphics.intensity, sizeof w.graphics.intensity);
    faded = in.read_byte();
    w.restart_x = in.read_word();
    w.restart_y = in.read_word();
    w.player_under_id = in.read_byte();
    w.player_under_color = in.read_byte();
    w.player_under_param = in.read_byte();

    int32_t count = in.read_dword();
    // Eight bytes is the least a counter takes, its value and name length with an empty name. A
    // count of 1000 thus needs 8000 bytes left, which bounds the loop before it starts.
    if (in.failed || !fits(in, count, 8)) {
        why = "the counters do not fit in the file";
        return 1;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t value = in.read_dword();
        int32_t n = in.read_dword();
        // Checked before the allocation, so a damaged length cannot ask for more memory than the
        // file has bytes.
        if (in.failed || !fits(in, n, 1)) {
            why = "a counter name runs past the end of the file";
            return 1;
        }
        counter *c = new counter{value, nullptr, nullptr, new char[n + 1]};
        in.read_bytes(c->name, n);
        c->name[n] = 0;
        w.counter_list.push_back(c);
    }
    w.counter_count = w.counter_capacity = count;

    count = in.read_dword();
    if (in.failed || !fits(in, count, 8)) {
        why = "the strings do not fit in the file";
        return 1;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t n = in.read_dword();
        int32_t v = in.read_dword();
        // The single checks refuse negative lengths, which a sum could hide (-5 and 20 make 15).
        // The sum catches lengths that fit only one at a time: 60 and 60 with 100 bytes left.
        if (in.failed || !fits(in, n, 1) || !fits(in, v, 1) || n + static_cast<int64_t>(v) > static_cast<int64_t>(in.remaining())) {
            why = "a string runs past the end of the file";
            return 1;
        }
        // The name gets a terminator, but the value's spare byte is left unset; its length alone
        // says where it ends.
        string_var *s = new string_var{static_cast<uint32_t>(v), static_cast<uint32_t>(v), new uint8_t[v + 1],
                                       new char[n + 1]};
        in.read_bytes(s->name, n);
        s->name[n] = 0;
        in.read_bytes(s->value, v);
        w.string_list.push_back(s);
    }
    w.string_count = w.string_capacity = count;

    w.sprite_count = sprite_total;
    w.sprite_list.assign(sprite_total, sprite{});
    for (sprite &s : w.sprite_list) {
        s.x = in.read_sword();
        s.y = in.read_sword();
        s.ref_x = in.read_word();
        s.ref_y = in.read_word();
        s.color = static_cast<uint8_t>(in.read_byte());
        s.flags = static_cast<uint8_t>(in.read_byte());
        s.width = static_cast<uint8_t>(in.read_byte());
        s.height = static_cast<uint8_t>(in.read_byte());
        // The collision offsets are signed, unlike the sizes: a byte of 0xFE becomes -2.
        s.col_x = static_cast<int8_t>(in.read_byte());
        s.col_y = static_cast<int8_t>(in.read_byte());
        s.col_width = static_cast<uint8_t>(in.read_byte());
        s.col_height = static_cast<uint8_t>(in.read_byte());
    }
    w.active_sprite = 0;
    w.sprites_on = in.read_byte();
    w.sprite_y_order = in.read_byte();
    w.spr_collisions = in.read_word();
    w.spr_clist.assign(sprite_total, 0);
    for (int32_t &e : w.spr_clist) e = in.read_word();
    // The count may equal sprite_total, a full table, but a larger one would lead past the end of
    // spr_clist.
    if (w.spr_collisions > sprite_total) {
        why = "the sprite collision list is longer than its table";
        return 1;
    }
    w.multiplier = in.read_word();
    w.divider = in.read_word();
    w.circle_divisions = in.read_word();
    w.builtin_messages_on = in.read_byte();
    std::memset(w.read_file_name, 0, sizeof w.read_file_name);
    in.read_bytes(w.read_file_name, 12);
    // Only the name and position are restored here; the file itself is not opened.
    w.read_file_position = in.read_dword();
    std::memset(w.write_file_name, 0, sizeof w.write_file_name);
    in.read_bytes(w.write_file_name, 12);
    w.write_file_position = in.read_dword();
    // Masked to 0 to 3 before the test below, so a stored 6 counts as mode 2 and a palette is
    // read.
    w.graphics.screen_mode = in.read_word() & 3;
    if (w.graphics.screen_mode >= 2)
        in.read_bytes(w.graphics.full_palette, sizeof w.graphics.full_palette);
    w.commands = in.read_word();
    int32_t vsize = in.read_dword();
    w.vlayer_width = in.read_word();
    w.vlayer_height = in.read_word();
    // Each cell takes two bytes, one in the character plane and one in the color plane.
    if (in.failed || !fits(in, vsize, 2)) {
        why = "the virtual layer does not fit in the file";
        return 1;
    }
    // The engine addresses the layer by its shape; a shape larger than the
    // layer would reach outside it.
    if (static_cast<int64_t>(w.vlayer_width) * w.vlayer_height > vsize) {
        why = "the virtual layer is smaller than its shape";
        return 1;
    }
    w.vlayer_size = vsize;
    w.vlayer_chars.resize(vsize);
    w.vlayer_colors.resize(vsize);
    in.read_bytes(w.vlayer_chars.data(), vsize);
    in.read_bytes(w.vlayer_colors.data(), vsize);
    // Also catches a file that ended in the fields since the last check.
    if (in.failed) {
        why = "the file ends inside the saved state";
        return 1;
    }
    return 0;
}

} // namespace vtl
