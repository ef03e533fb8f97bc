// PNG files through libpng: the palette screenshots and the RGB device dumps.
#include <png.h>

#include <cstdio>
#include <vector>

#include "display/dumps.h"
#include "platform/atomic_write.h"

namespace vtl {

namespace {

struct png_layout {
    const uint8_t *pixels;
    int width, height, bytes_per_pixel;
    int color_type;
    const palette_entry *palette;
    int palette_count;
};

// The libpng work, kept apart from the file handling so that nothing the
// long jump could clobber lives here but libpng's own structures.
bool write_to(std::FILE *file, const png_layout &image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_color> colors(static_cast<size_t>(image.palette_count));
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, image.color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.color_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < image.palette_count; i++)
            colors[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};
        png_set_PLTE(png, info, colors.data(), image.palette_count);
    }
    png_write_info(png, info);
    png_set_packing(png);
    long stride = static_cast<long>(image.width) * image.bytes_per_pixel;
    for (int y = 0; y < image.height; y++)
        rows[y] = const_cast<png_bytep>(image.pixels + y * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Through a temporary file: a failed write leaves whatever had the name
// untouched, and a name that is not a regular file (a device) is refused.
int write_file(const char *path, const png_layout &image) {
    atomic_file file;
    if (atomic_begin(file, path) != write_ok) return -1;
    if (!write_to(file.file, image)) {
        atomic_abandon(file);
        return -1;
    }
    return atomic_finish(file) == write_ok ? 0 : -1;
}

} // namespace

int write_png(const uint8_t *pixels, const palette_entry *palette, int palette_count,
              const char *path) {
    if (palette_count < 1 || palette_count > 256) return -1;
    return write_file(path, {pixels, frame_width, frame_height, 1, PNG_COLOR_TYPE_PALETTE, palette,
                             palette_count});
}

int write_rgb_png(const uint8_t *rgb, int width, int height, const char *path) {
    if (width <= 0 || height <= 0) return -1;
    return write_file(path, {rgb, width, height, 3, PNG_COLOR_TYPE_RGB, nullptr, 0});
}

} // namespace vtl
