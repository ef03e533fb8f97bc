// Comparing a dump a scripted run wrote with the one expected of it.
#include "dump_compare.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "tool_files.h"

namespace vtl {

namespace {

// Bounds both files of a text comparison. It equals the limit under which --update reads a dump,
// so a text dump accepted there is within the limit here.
constexpr size_t dump_limit = size_t(64) << 20;

// getline drops the newline, so "a" and "a\n" both give one line; same_text_dump has a message for
// that case.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Four bytes a pixel, rows from the top without padding: pixel x, y starts at (y * width + x) * 4.
struct rgba_image {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

bool read_rgba(const std::string &path, rgba_image &out, std::string &why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        why = path + ": " + image.message;
        return false;
    }
    // The size is known once the header is read, but PNG_IMAGE_SIZE also depends on the format, so
    // this must be set before the buffer is sized. Whatever the file's own format, libpng converts
    // to this one.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        why = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string hex_colour(const uint8_t *p) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
    return text;
}

} // namespace

bool same_text_dump(const std::string &expected, const std::string &got, std::string &difference) {
    std::string a, b;
    if (!read_whole_file(expected.c_str(), a, dump_limit) || !read_whole_file(got.c_str(), b, dump_limit)) {
        difference = "cannot be read";
        return false;
    }
    if (a == b) return true;
    std::vector<std::string> want = lines_of(a), have = lines_of(b);
    size_t n = 0;
    while (n < want.size() && n < have.size() && want[n] == have[n]) n++;
    std::ostringstream out;
    out << "line " << n + 1 << " differs\n";
    out << "  expected: " << (n < want.size() ? want[n] : "(the end of the file)") << "\n";
    out << "  got:      " << (n < have.size() ? have[n] : "(the end of the file)");
    // Replaces the whole message when all lines match though the bytes do not, as with a missing
    // last newline.
    if (n >= want.size() && n >= have.size()) out.str("the files differ only in their line ends");
    difference = out.str();
    return false;
}

// Compares decoded pixels, alpha included, so two files compressed differently can still be the
// same.
bool same_image_dump(const std::string &expected, const std::string &got, std::string &difference) {
    rgba_image a, b;
    if (!read_rgba(expected, a, difference) || !read_rgba(got, b, difference)) return false;
    std::ostringstream out;
    // The loop below indexes both images with one offset, which needs equal sizes.
    if (a.width != b.width || a.height != b.height) {
        out << "the size differs: expected " << a.width << " x " << a.height << ", got " << b.width << " x "
            << b.height;
        difference = out.str();
        return false;
    }
    // The region starts inside out, so the first differing pixel sets all four bounds.
    unsigned x0 = a.width, y0 = a.height, x1 = 0, y1 = 0;
    long count = 0;
    size_t first = 0;
    for (unsigned y = 0; y < a.height; y++)
        for (unsigned x = 0; x < a.width; x++) {
            size_t at = (size_t(y) * a.width + x) * 4;
            if (std::memcmp(&a.pixels[at], &b.pixels[at], 4) == 0) continue;
            if (count++ == 0) first = at;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (count == 0) return true;
    // Turns the byte offset back into a position: at width 320, offset 2572 is pixel 643, thus x
    // 3, y 2.
    unsigned fx = static_cast<unsigned>(first / 4 % a.width), fy = static_cast<unsigned>(first / 4 / a.width);
    out << count << " pixels differ in the region x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1
        << "; the first, at " << fx << "," << fy << ": expected " << hex_colour(&a.pixels[first]) << ", got "
        << hex_colour(&b.pixels[first]);
    difference = out.str();
    return false;
}

} // namespace vtl
