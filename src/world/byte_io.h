// Little-endian reading from a bounds-checked view of a file held in memory,
// and writing into a growing buffer that is put on disk in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vtl {

// Every read past the end sets `failed` and yields zeros, so a damaged file
// is noticed once, at the end of a record, instead of at every byte.
struct byte_reader {
    const uint8_t *data;
    size_t size;
    size_t pos;
    bool failed;

    size_t remaining() const { return pos <= size ? size - pos : 0; }
    bool seek(size_t to);
    bool skip(size_t n);
    int read_byte();
    int read_word();   // unsigned 0..65535
    int read_sword();  // signed -32768..32767
    int32_t read_dword();
    bool read_bytes(void *out, size_t n);
};

struct byte_writer {
    std::vector<uint8_t> data;

    size_t pos() const { return data.size(); }
    void write_byte(int v) { data.push_back(static_cast<uint8_t>(v)); }
    void write_word(int v);
    void write_dword(int32_t v);
    void write_bytes(const void *p, size_t n);
    void patch_word(size_t at, int v);
    void patch_dword(size_t at, int32_t v);
};

// Run encoding of a plane. Reading refuses runs that would carry past the
// end of the plane, and runs of count 0, as damage.
bool rle_read(uint8_t *plane, byte_reader &in, size_t length);
void rle_write(const uint8_t *plane, byte_writer &out, size_t length);
// Fewest bytes any encoding of a plane of this length can take.
size_t rle_min_bytes(size_t length);

} // namespace vtl
