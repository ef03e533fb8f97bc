// Reads a PNG back for the display tests: size, colour type, palette and
// the rows as stored.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vtl::test {

// Decodes a whole PNG through libpng and returns it by value. No pixel conversion is requested, so
// rows keep their stored packing: a 4-bit row 640 pixels wide takes 320 bytes. ok turns true only
// after the end of the image is read; a file that cannot be opened or that libpng rejects leaves
// it false, so test it before using the rest.
struct png_contents {
    bool ok = false;
    unsigned width = 0, height = 0;
    int color_type = -1, bit_depth = 0, interlace = -1;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels; // rows as stored, packed
    size_t row_bytes = 0;
};

inline png_contents read_png(const std::string &path) {
    png_contents out;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With null error handlers, libpng reports a decoding error by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        out.ok = false;
        return out;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.color_type = png_get_color_type(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.interlace = png_get_interlace_type(png, info);
    png_colorp colors = nullptr;
    int count = 0;
    // The palette is copied because colors points into memory owned by info, which is destroyed
    // below.
    if (png_get_PLTE(png, info, &colors, &count)) out.palette.assign(colors, colors + count);
    out.row_bytes = png_get_rowbytes(png, info);
    out.pixels.resize(out.row_bytes * out.height);
    std::vector<png_bytep> rows(out.height);
    for (unsigned y = 0; y < out.height; y++) rows[y] = out.pixels.data() + y * out.row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    out.ok = true;
    return out;
}

} // namespace vtl::test
