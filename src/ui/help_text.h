// The help texts: pages read from one sectioned text file, each the help
// of one screen (or of one help-context number on that screen).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtl {

constexpr int help_line_width = 64; // what fits between the window's sides
constexpr int help_title_width = 60;

struct help_page {
    std::string screen;
    int context = -1; // -1: the screen's page for every context
    std::string title;
    std::vector<std::string> lines;
};

struct help_book {
    std::vector<help_page> pages;
    std::string problem; // why there are no pages: a missing or damaged file
};

// Checks and splits a help file's text. The format:
//   # a comment (a '#' at the start of a line)
//   [SCREEN] TITLE         a page for a screen
//   [SCREEN CONTEXT] TITLE a page for one help-context number on it
//   lines of the page, at most 64 characters of printable ASCII
// A damaged text gives no pages and a problem naming its line.
help_book parse_help_text(std::string_view text);
// Reads the file; a missing or unreadable one is a problem too.
help_book read_help_file(const std::string &path);
// The page of the context on the screen, else the screen's own page; null
// when the book has neither.
const help_page *find_help_page(const help_book &book, std::string_view screen, int context);

} // namespace vtl
