// Bounds-checked little-endian reads, buffered writes and the run encoding.
#include "world/byte_io.h"

#include <cstring>

namespace vtl {

// A reader walks a block of known size and keeps a failed flag that these methods set but never
// clear, so a caller can do many reads and check once at the end. A failed seek, skip or
// read_bytes also moves the position to the end, which makes later reads of data fail too. The
// writer appends to a growing buffer in the same byte order, and its patch methods fill in values
// at places already written. The run encoding works on top of both.
bool byte_reader::seek(size_t to) {
    if (to > size) {
        failed = true;
        pos = size;
        return false;
    }
    pos = to;
    return true;
}

bool byte_reader::skip(size_t n) {
    // Comparing with what is left, rather than adding n to pos, cannot overflow for a huge n.
    if (n > remaining()) {
        failed = true;
        pos = size;
        return false;
    }
    pos += n;
    return true;
}

int byte_reader::read_byte() {
    if (pos >= size) {
        failed = true;
        return 0;
    }
    return data[pos++];
}

int byte_reader::read_word() {
    // Two statements fix the order, low byte first: 34 12 in hexadecimal gives 0x1234. A missing
    // byte counts as 0 and sets failed.
    int lo = read_byte();
    int hi = read_byte();
    return lo | (hi << 8);
}

// Narrowing to 16 bits brings the sign back: 0xFFFF becomes -1.
int byte_reader::read_sword() { return static_cast<int16_t>(static_cast<uint16_t>(read_word())); }

int32_t byte_reader::read_dword() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(read_byte()) << (8 * i);
    return static_cast<int32_t>(v);
}

bool byte_reader::read_bytes(void *out, size_t n) {
    if (n == 0) return true;
    if (n > remaining()) {
        // The output is cleared on failure, so the caller never sees uninitialised bytes.
        std::memset(out, 0, n);
        failed = true;
        pos = size;
        return false;
    }
    std::memcpy(out, data + pos, n);
    pos += n;
    return true;
}

void byte_writer::write_word(int v) {
    write_byte(v & 0xFF);
    write_byte((v >> 8) & 0xFF);
}

void byte_writer::write_dword(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) write_byte((u >> (8 * i)) & 0xFF);
}

void byte_writer::write_bytes(const void *p, size_t n) {
    if (n == 0) return;
    const uint8_t *b = static_cast<const uint8_t *>(p);
    data.insert(data.end(), b, b + n);
}

void byte_writer::patch_word(size_t at, int v) {
    // Both bytes must already have been written; patching neither checks the range nor grows the
    // buffer.
    data[at] = v & 0xFF;
    data[at + 1] = (v >> 8) & 0xFF;
}

void byte_writer::patch_dword(size_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) data[at + i] = (u >> (8 * i)) & 0xFF;
}

bool rle_read(uint8_t *plane, byte_reader &in, size_t length) {
    size_t position = 0;
    while (position < length) {
        if (in.pos >= in.size) {
            in.failed = true;
            return false;
        }
        uint8_t b = in.data[in.pos++];
        if (b < 0x80) {
            plane[position++] = b;
            continue;
        }
        // The low seven bits are the run length and the next byte is the value: 0x85 0x20 stands
        // for five bytes of 0x20. A run of zero, or one that would pass the end of the plane, is
        // refused before anything of it is stored.
        size_t n = b & 0x7F;
        if (in.pos >= in.size || n == 0 || n > length - position) {
            in.failed = true;
            return false;
        }
        uint8_t v = in.data[in.pos++];
        std::memset(plane + position, v, n);
        position += n;
    }
    return true;
}

void rle_write(const uint8_t *plane, byte_writer &out, size_t length) {
    size_t i = 0;
    while (i < length) {
        uint8_t v = plane[i];
        size_t run = 1;
        while (run < 127 && i + run < length && plane[i + run] == v) run++;
        // A single value of 0x80 or more must also be written as a run, or it would be read back
        // as a length. The bytes 7 7 7 200 become 83 07 81 C8 in hexadecimal.
        if (run > 1 || v >= 0x80) {
            out.write_byte(0x80 | static_cast<int>(run));
            out.write_byte(v);
        } else {
            out.write_byte(v);
        }
        i += run;
    }
}

// A lower bound for the encoded size: two bytes cover at most 127 cells, and a remainder needs at
// least one more. For 300 cells that gives 2 * 2 + 1 = 5.
size_t rle_min_bytes(size_t length) { return 2 * (length / 127) + (length % 127 ? 1 : 0); }

} // namespace vtl
