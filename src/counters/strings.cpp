// The string list and the operations on strings: slices, assignment with
// its special sources, character and number access, appending and the rest.
#include "counters/strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "counters/counters.h"

namespace vtl {

namespace {

// A name with its slice suffix taken off.
struct target {
    std::string name;
    // A count of 0 means no limit was given; the offset is counted in bytes from the start of the
    // text.
    uint32_t count = 0, offset = 0;
};

// The decimal digits from p, saturating rather than wrapping.
uint32_t read_digits(const char *p) {
    uint64_t v = 0;
    // The step is computed in 64 bits and then capped, so "99999999999" becomes UINT32_MAX.
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min<uint64_t>(v * 10 + static_cast<unsigned>(*p - '0'), UINT32_MAX);
    return static_cast<uint32_t>(v);
}

// Both orders of the suffixes are accepted: "$s#3+2" and "$s+2#3" each give name "$s", count 3 and
// offset 2. The digits are read from the last "#" and the last "+".
target parse_target(const char *name) {
    target t;
    t.name = name;
    size_t hash = t.name.rfind('#'), plus = t.name.rfind('+');
    if (hash != std::string::npos) t.count = read_digits(name + hash + 1);
    if (plus != std::string::npos) t.offset = read_digits(name + plus + 1);
    // npos is the largest size_t, so the minimum picks the suffix that is present, or the earlier
    // one when both are.
    size_t end = std::min(hash, plus);
    if (end != std::string::npos) t.name.resize(end);
    return t;
}

// False, the text unchanged, when the counters' and strings' cap leaves no
// room for the larger text.
bool grow_text(world &w, string_var &s, uint32_t size) {
    // size must be larger than the present capacity, as the callers make sure; otherwise the
    // unsigned difference would wrap.
    if (!variables_may_grow(w, size - s.capacity)) return false;
    charge_cycle_work(w, size);
    auto *text = new uint8_t[size];
    // Copies the whole capacity, not just the length: read_from_file stores bytes past the length
    // and sets it only when it has finished.
    std::memcpy(text, s.value, s.capacity);
    std::memset(text + s.capacity, ' ', size - s.capacity);
    // Pointers into the old text, slices included, end here. Callers must read s.value again after
    // growing.
    delete[] s.value;
    s.value = text;
    w.variable_bytes += size - s.capacity;
    s.capacity = size;
    return true;
}

// Makes the bytes up to end exist, those between the text and end spaces.
// False when the cap keeps the text from growing.
bool extend_to(world &w, string_var &s, uint32_t end) {
    if (end > s.capacity && !grow_text(w, s, end)) return false;
    // Bytes past the length may be left from an earlier, longer text, so they are blanked before
    // they come into view. The length itself is left for the caller to set.
    if (end > s.length) std::memset(s.value + s.length, ' ', end - s.length);
    return true;
}

// Writes n bytes at the target's offset as an assignment does; the source
// must not lie inside the string's own text. The string written, or null
// when the write would pass the size limit.
string_var *prepare_write(world &w, const target &t, uint32_t size, uint32_t &n) {
    // The count can only shorten the write. "$s#3" given 5 bytes takes 3, and given 2 bytes takes
    // 2.
    n = (t.count == 0 || t.count > size) ? size : t.count;
    if (static_cast<uint64_t>(t.offset) + n > string_size_limit) return nullptr;
    int position = 0;
    string_var *s = string_find(w, t.name.c_str(), &position);
    uint32_t end = t.offset + n;
    // A write refused by the cap leaves no new string behind.
    if (!s && !variables_may_grow(w, variable_cost(t.name.size(), std::max(size, end)))) return nullptr;
    s = string_reserve(w, t.name.c_str(), position, s, size);
    if (!s) return nullptr;
    // Must come before the length changes, since it blanks from the old length up to end.
    if (!extend_to(w, *s, end)) return nullptr;
    // At offset 0 the write replaces the text, otherwise it can only lengthen it. With "hello" in
    // $s, setting "$s" to "XY" leaves "XY", while setting "$s+1" to "XY" leaves "hXYlo".
    if (t.offset == 0)
        s->length = n;
    else if (end > s->length)
        s->length = end;
    return s;
}

// The source has to lie outside the string's text, which may be moved by prepare_write before the
// bytes are copied. string_set therefore passes copies.
void assign(world &w, const target &t, const uint8_t *source, uint32_t size) {
    uint32_t n = 0;
    if (string_var *s = prepare_write(w, t, size, n); s && n) std::memmove(s->value + t.offset, source, n);
}

bool starts_with(const uint8_t *s, uint32_t length, const char *word) {
    size_t n = std::strlen(word);
    // The length is compared first because the bytes need not end in a zero.
    return length >= n && strncasecmp(reinterpret_cast<const char *>(s), word, n) == 0;
}

bool is_word(const uint8_t *s, uint32_t length, const char *word) {
    return length == std::strlen(word) && starts_with(s, length, word);
}

// A field filled to its last byte has no closing zero, so the search for one is bounded by the
// field's size.
std::string fixed_text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// A number written after a special word, 0 when there is none.
uint32_t number_after(const uint8_t *s, uint32_t length, uint32_t skip) {
    // The copy gives strtol the closing zero it needs. For "fread10" with skip 5 the rest is "10".
    std::string rest(reinterpret_cast<const char *>(s) + skip, length - skip);
    long v = std::strtol(rest.c_str(), nullptr, 10);
    if (v < 0) return 0;
    return static_cast<uint32_t>(std::min<long>(v, string_size_limit));
}

void read_from_file(world &w, const target &t, const uint8_t *source, uint32_t length) {
    // Something follows the word "fread", so a fixed number of bytes is read, asterisks included.
    if (length > 5) {
        uint32_t n = 0;
        string_var *s = prepare_write(w, t, number_after(source, length, 5), n);
        if (!s) return;
        size_t got = std::fread(s->value + t.offset, 1, n, w.read_file);
        // Near the end of the file fewer bytes may arrive than prepare_write made room for, so the
        // length is cut to those actually read.
        if (t.offset == 0) s->length = static_cast<uint32_t>(got);
        return;
    }
    // Up to the end of the file or an asterisk, which is consumed.
    uint32_t n = 0;
    // 32 bytes to begin with, as the final size is not known; the loop below grows the text when
    // it needs to.
    string_var *s = prepare_write(w, t, 32, n);
    if (!s) return;
    uint32_t stored = 0;
    for (int c; (c = std::fgetc(w.read_file)) != EOF && c != '*';) {
        uint64_t at = static_cast<uint64_t>(t.offset) + stored;
        if (at >= string_size_limit) break;
        // Doubling the capacity (32, 64, 128 and so on, up to the size limit) keeps the number of
        // copies low. If the cap refuses, reading stops and the bytes stored so far remain.
        if (at >= s->capacity &&
            !grow_text(w, *s, static_cast<uint32_t>(std::min<uint64_t>(
                                  std::max<uint64_t>(s->capacity * 2ull, 32), string_size_limit))))
            break;
        s->value[at] = static_cast<uint8_t>(c);
        stored++;
    }
    if (t.offset == 0) s->length = stored;
}

void write_to_file(world &w, const target &t, const uint8_t *source, uint32_t length) {
    string_var *s = string_find(w, t.name.c_str(), nullptr);
    if (!s) return;
    // A number after "fwrite" takes the place of the count in the name. If the result is 0, the
    // text is written from the offset to its end.
    uint32_t n = length > 6 ? number_after(source, length, 6) : t.count;
    uint32_t k = t.offset;
    if (n == 0) n = s->length;
    // The same clamping as in string_get: an offset past the end moves to the last byte, then the
    // count is cut. With length 5, offset 2 and count 10, three bytes are written.
    if (k >= s->length) k = s->length == 0 ? 0 : s->length - 1;
    if (static_cast<uint64_t>(k) + n > s->length) n = s->length - k;
    std::fwrite(s->value + k, 1, n, w.write_file);
    // A plain "fwrite" closes the text with the asterisk at which a plain "fread" stops.
    if (length == 6) std::fputc('*', w.write_file);
}

void scan_board(world &w, const target &t, int robot_id) {
    int position = 0;
    string_var *s = string_find(w, t.name.c_str(), &position);
    // The 63 bytes reserved here are what the copy below relies on.
    s = string_reserve(w, t.name.c_str(), position, s, 63);
    board *b = w.active_board;
    if (!s || !b) return;
    // The product is made in 64 bits because the two counters may hold any value; the range test
    // below then rejects places outside the plane.
    int64_t p = counter_get(w, "board_x", robot_id) + static_cast<int64_t>(counter_get(w, "board_y", robot_id)) * b->width;
    int64_t cells = static_cast<int64_t>(b->width) * b->height;
    if (p < 0 || p >= cells || static_cast<size_t>(cells) > b->param_plane.size()) return;
    // The copy follows the plane in storage order, so it runs on into the next row at the right
    // edge. It is shorter than 63 only near the plane's end.
    uint32_t copied = static_cast<uint32_t>(std::min<int64_t>(63, cells - p));
    std::memcpy(s->value, b->param_plane.data() + p, copied);
    // The text ends before the first asterisk; without one, all the copied bytes are kept.
    auto star = static_cast<const uint8_t *>(std::memchr(s->value, '*', copied));
    s->length = star ? static_cast<uint32_t>(star - s->value) : copied;
}

std::string robot_name(world &w, int robot_id) {
    if (robot_id == 0) return fixed_text(w.world_robot.name, sizeof w.world_robot.name);
    board *b = w.active_board;
    // Robot numbers start at 1 and include robot_count itself; 0 was handled above. A slot may
    // also be empty, which gives an empty name.
    if (!b || robot_id < 0 || robot_id > b->robot_count || static_cast<size_t>(robot_id) >= b->robots.size() ||
        !b->robots[static_cast<size_t>(robot_id)])
        return std::string();
    const robot &r = *b->robots[static_cast<size_t>(robot_id)];
    return fixed_text(r.name, sizeof r.name);
}

int32_t leading_number(const uint8_t *data, uint32_t length) {
    std::string text(reinterpret_cast<const char *>(data), length);
    long v = std::strtol(text.c_str(), nullptr, 10);
    // Text without a leading number gives 0, and "12ab" gives 12. The clamp matters where long is
    // wider than 32 bits.
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// A binary search, which needs string_list sorted by name without regard to case. When the string
// is found, *position is not written.
string_var *string_find(world &w, const char *name, int *position) {
    int lo = 0, hi = w.string_count - 1, mid = 0, last = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        last = strcasecmp(name, w.string_list[static_cast<size_t>(mid)]->name);
        if (last > 0)
            lo = mid + 1;
        else if (last < 0)
            hi = mid - 1;
        else
            return w.string_list[static_cast<size_t>(mid)];
    }
    // The place where the missing name belongs. Looking for "$b" among "$a" and "$c" ends with mid
    // = 1 and a negative comparison, so the position is 1, between the two.
    if (position) *position = w.string_count == 0 ? 0 : (last > 0 ? mid + 1 : mid);
    return nullptr;
}

// The position should come from string_find for the same name, or the list loses the order its
// search depends on. The clamp only keeps the insertion within the list.
string_var *string_create(world &w, const char *name, uint32_t size, int position) {
    if (w.string_count == w.string_capacity) {
        w.string_capacity = w.string_count == 0 ? 4 : w.string_count * 2;
        w.string_list.reserve(static_cast<size_t>(w.string_capacity));
    }
    size_t n = std::strlen(name);
    if (!variables_may_grow(w, variable_cost(n, size))) return nullptr;
    position = std::clamp(position, 0, w.string_count);
    char *copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    auto *text = new uint8_t[size];
    std::memset(text, ' ', size);
    // A new string starts with its length equal to its capacity and holds only spaces. Callers
    // that want a shorter text set the length afterwards.
    auto *s = new string_var{size, size, text, copy};
    w.string_list.insert(w.string_list.begin() + position, s);
    w.string_count++;
    // The same cost that was checked against the cap above, covering the name as well as the text.
    w.variable_bytes += variable_cost(n, size);
    return s;
}

// Guarantees capacity, not content: an existing string keeps its length, and its record stays in
// place even when its text moves.
string_var *string_reserve(world &w, const char *name, int position, string_var *s, uint32_t size) {
    if (size > string_size_limit) return nullptr;
    if (!s) return string_create(w, name, size, position);
    if (size > s->capacity && !grow_text(w, *s, size)) return nullptr;
    return s;
}

string_slice string_get(world &w, const char *name) {
    target t = parse_target(name);
    string_var *s = string_find(w, t.name.c_str(), nullptr);
    if (!s) return {nullptr, nullptr, 0};
    uint32_t n = t.count == 0 ? s->length : t.count;
    uint32_t k = t.offset;
    // An offset past the end falls back to the last byte, so "$s+9" on "hello" gives k = 4 and,
    // after the cut below, n = 1: the slice "o".
    if (k >= s->length) k = s->length == 0 ? 0 : s->length - 1;
    if (static_cast<uint64_t>(k) + n > s->length) n = s->length - k;
    // The slice points into the string's own text, so it holds only until that text grows.
    return {s, s->value + k, n};
}

void string_set(world &w, const char *name, const uint8_t *source, uint32_t length, int robot_id) {
    target t = parse_target(name);
    charge_cycle_work(w, length);
    // The source may be this very string's text, which the write can move.
    std::string copy(reinterpret_cast<const char *>(source), length);
    auto *src = reinterpret_cast<const uint8_t *>(copy.data());
    std::string substitute;
    bool substituted = true;
    // Without an open file the test fails, and "fread" is assigned as ordinary text. The same goes
    // for "fwrite" below.
    if (length > 4 && starts_with(src, length, "fread") && w.read_file) {
        read_from_file(w, t, src, length);
        return;
    }
    // These words must match the whole source, in any letter case. "fread" and "fwrite" need only
    // begin it, as a number may follow.
    if (is_word(src, length, "board_name"))
        substitute = w.active_board ? fixed_text(w.active_board->name, sizeof w.active_board->name) : "";
    else if (is_word(src, length, "robot_name"))
        substitute = robot_name(w, robot_id);
    else if (is_word(src, length, "board_scan")) {
        scan_board(w, t, robot_id);
        return;
    } else if (is_word(src, length, "mod_name"))
        substitute = fixed_text(w.playing_mod, sizeof w.playing_mod);
    else if (is_word(src, length, "input"))
        substitute = w.active_board ? fixed_text(w.active_board->input_text, sizeof w.active_board->input_text) : "";
    else
        substituted = false;
    if (substituted) {
        assign(w, t, reinterpret_cast<const uint8_t *>(substitute.data()), static_cast<uint32_t>(substitute.size()));
        return;
    }
    // Here the named string is the source: its text goes to the file and the string itself is not
    // changed.
    if (length > 5 && starts_with(src, length, "fwrite") && w.write_file) {
        write_to_file(w, t, src, length);
        return;
    }
    assign(w, t, src, length);
}

void string_set_number(world &w, const char *name, int32_t value, int robot_id) {
    // The search starts at the second character, and the test for an empty name keeps it from
    // starting beyond the closing zero.
    const char *dot = name[0] ? std::strrchr(name + 1, '.') : nullptr;
    if (!dot) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d", value);
        // Going through string_set lets the slice suffixes of the name work for numbers too.
        string_set(w, name, reinterpret_cast<const uint8_t *>(digits), static_cast<uint32_t>(n), robot_id);
        return;
    }
    std::string proper(name, static_cast<size_t>(dot - name));
    errno = 0;
    long i = std::strtol(dot + 1, nullptr, 10);
    // An index that is negative, too large for long or beyond the character limit changes nothing.
    if (errno == ERANGE || i < 0 || i + 1 > static_cast<long>(string_char_limit)) return;
    auto need = static_cast<uint32_t>(i + 1);
    int position = 0;
    string_var *s = string_find(w, proper.c_str(), &position);
    uint32_t size = need;
    if (s && need > s->capacity) {
        // Finds the largest power of two not above need and takes the next one: need 5 gives 8,
        // need 8 gives 16. Setting characters one after another then seldom moves the text. A new
        // string gets exactly need bytes.
        uint32_t p = 1;
        while (p * 2 <= need) p *= 2;
        size = p * 2;
    }
    s = string_reserve(w, proper.c_str(), position, s, size);
    // Fills a gap before the character with spaces: index 5 on "abc" blanks 3 and 4, and the
    // length becomes 6.
    if (!s || !extend_to(w, *s, need)) return;
    if (s->length <= static_cast<uint32_t>(i)) s->length = need;
    // Only the low byte is kept, so 300 is stored as 44.
    s->value[i] = static_cast<uint8_t>(value);
}

int32_t string_as_number(world &w, const char *name, int robot_id) {
    (void)robot_id;
    const char *dot = name[0] ? std::strrchr(name + 1, '.') : nullptr;
    if (dot) {
        std::string before(name, static_cast<size_t>(dot - name));
        if (strncasecmp(dot + 1, "length", 6) == 0) {
            // The slice suffix is dropped, so "$s#2.length" gives the length of the whole string.
            string_var *s = string_find(w, parse_target(before.c_str()).name.c_str(), nullptr);
            return s ? static_cast<int32_t>(s->length) : 0;
        }
        unsigned long i = std::strtoul(dot + 1, nullptr, 10);
        string_slice slice = string_get(w, before.c_str());
        // The index counts from the start of the slice, and one past its end gives 0. If no string
        // has the name before the dot, the whole name is tried below.
        if (slice.string) return i < slice.length ? slice.data[i] : 0;
    }
    string_slice slice = string_get(w, name);
    if (!slice.string) return 0;
    return leading_number(slice.data, slice.length);
}

// The name is taken as it stands, without slice suffixes.
void string_append(world &w, const char *name, const uint8_t *source, uint32_t length) {
    int position = 0;
    string_var *s = string_find(w, name, &position);
    if (!s) {
        if (length > string_size_limit) return;
        // string_create already sets the length to that of the source, so only the bytes are left
        // to copy.
        s = string_create(w, name, length, position);
        if (s && length) std::memcpy(s->value, source, length);
        return;
    }
    // Added in 64 bits, so the sum cannot wrap and slip under the limit.
    uint64_t end = static_cast<uint64_t>(s->length) + length;
    if (end > string_size_limit) return;
    charge_cycle_work(w, length);
    // A source inside the string's own text must survive the move.
    bool inside = source >= s->value && source < s->value + s->capacity;
    // The source is remembered as an offset because growing frees the old text; the pointer is
    // rebuilt from the new text afterwards. This is what lets a string be appended to itself.
    size_t from = inside ? static_cast<size_t>(source - s->value) : 0;
    if (end > s->capacity && !grow_text(w, *s, static_cast<uint32_t>(end))) return;
    if (inside) source = s->value + from;
    if (length) std::memmove(s->value + s->length, source, length);
    s->length = static_cast<uint32_t>(end);
}

void string_shorten(world &w, const char *name, int32_t n) {
    string_var *s = string_find(w, name, nullptr);
    // A negative amount would lengthen the text past what it holds.
    if (!s || n <= 0) return;
    // Taking off as much as the text holds, or more, leaves it empty: "hello" less 2 is "hel",
    // less 9 is "". The capacity is kept.
    s->length = static_cast<uint32_t>(n) >= s->length ? 0 : s->length - static_cast<uint32_t>(n);
}

int string_compare(const string_slice &a, const string_slice &b) {
    // The length decides before any character does, so "b" sorts before "aa". This is not
    // alphabetical order.
    if (a.length != b.length) return a.length < b.length ? -1 : 1;
    for (uint32_t i = 0; i < a.length; i++) {
        int x = std::toupper(a.data[i]), y = std::toupper(b.data[i]);
        if (x != y) return x - y;
    }
    return 0;
}

// Packs the rows of a rectangle together. With row_length 3, row_count 2 and stride 80, source
// bytes 0 to 2 and 80 to 82 become a text of 6. The source must not lie in the string's own text,
// which may be moved first.
uint32_t string_fill_grid(world &w, const char *name, uint32_t row_length, uint32_t row_count,
                          uint8_t terminator, const uint8_t *source, uint32_t stride) {
    uint64_t size = static_cast<uint64_t>(row_length) * row_count;
    if (size > string_size_limit) return 0;
    charge_cycle_work(w, size);
    int position = 0;
    string_var *s = string_find(w, name, &position);
    s = string_reserve(w, name, position, s, static_cast<uint32_t>(size));
    if (!s) return 0;
    // The test of row_length keeps rows without width from being counted through, however many
    // there are.
    for (uint32_t r = 0; row_length && r < row_count; r++)
        std::memcpy(s->value + static_cast<size_t>(r) * row_length, source + static_cast<size_t>(r) * stride, row_length);
    s->length = static_cast<uint32_t>(size);
    // A terminator of 0 means none; otherwise the text ends before its first occurrence.
    if (terminator != 0) {
        auto end = static_cast<const uint8_t *>(std::memchr(s->value, terminator, s->length));
        if (end) s->length = static_cast<uint32_t>(end - s->value);
    }
    return s->length;
}

// A dot after the "$" makes the name a number, not a text: "$s.length" and "$s.3" give 0 here, so
// put_reference reads them through counter_get.
int is_string_name(const char *name) {
    return name[0] == '$' && std::strchr(name + 1, '.') == nullptr ? 1 : 0;
}

} // namespace vtl
