// Comparing a dump a scripted run wrote with the one expected of it, for
// "vtl test": text dumps line by line, images pixel by pixel.
#pragma once

#include <string>

namespace vtl {

// True when the files hold the same dump; otherwise false with what differs
// first (a line, or the region of pixels) in `difference`.
bool same_text_dump(const std::string &expected, const std::string &got, std::string &difference);
bool same_image_dump(const std::string &expected, const std::string &got, std::string &difference);

} // namespace vtl
