// Reading the help file: one pass over its lines, refusing anything the
// viewer could not show as written (a line too long for the window, a byte
// outside the interface's character set), so that a mistake in the file is
// named instead of shown garbled.
#include "ui/help_text.h"

#include <cerrno>
#include <charconv>

#include "platform/bounded_read.h"

namespace vtl {

namespace {

// Turns the help file into a help_book and finds pages in it. read_help_file loads the text within
// a size limit and hands it to parse_help_text, which goes line by line: a heading, split by
// read_header, opens a page, and the lines after it join the page opened last. The first fault
// drops the pages gathered so far and leaves a problem text instead, so callers test problem
// before looking for a page with find_help_page.
constexpr size_t help_file_limit = 256 * 1024;

// Tabs are refused too. Bytes above 127 fail either test, depending on whether char is signed.
bool printable(std::string_view s) {
    for (char c : s)
        if (c < 32 || c > 126) return false;
    return true;
}

std::string at_line(int n, const std::string &what) { return "line " + std::to_string(n) + ": " + what; }

// "[SCREEN CONTEXT] TITLE" into the page's fields; empty, or what is wrong.
std::string read_header(std::string_view line, help_page &page) {
    // The caller has seen the '[' at index 0, so close is at least 1 when found. For "[play 3]
    // Keys" close is 7, inside is "play 3", and the title becomes "Keys".
    size_t close = line.find(']');
    if (close == std::string_view::npos) return "a page heading without its ']'";
    std::string_view inside = line.substr(1, close - 1);
    size_t space = inside.find(' ');
    // Without a space, substr takes the whole of inside and the context keeps its -1.
    page.screen = std::string(inside.substr(0, space));
    if (page.screen.empty()) return "a page heading without a screen name";
    for (char c : page.screen)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return "a screen name of other than lower-case letters, digits and '_'";
    if (space != std::string_view::npos) {
        std::string_view number = inside.substr(space + 1);
        int n = -1;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // from_chars skips no blanks and stops at the first non-digit, so the end test refuses
        // "3x", while "[play ]" and a second space before the number fail through ec.
        if (ec != std::errc() || end != number.data() + number.size() || n < 0 || n > 255)
            return "a help-context number other than 0 to 255";
        page.context = n;
    }
    std::string_view title = line.substr(close + 1);
    while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
    if (title.size() > help_title_width) return "a title longer than 60 characters";
    page.title = std::string(title);
    return {};
}

} // namespace

help_book parse_help_text(std::string_view text) {
    help_book book;
    int number = 0;
    // number is captured by reference, so the message names the line being read at the time of the
    // call.
    auto damaged = [&](const std::string &why) {
        book.pages.clear();
        book.problem = at_line(number, why);
        return book;
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        number++;
        // The '\r' of a CR LF line end must go before the checks, since printable would refuse it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Comments are skipped before the character check, so they may hold any bytes and be of
        // any length.
        if (!line.empty() && line.front() == '#') continue;
        if (!printable(line)) return damaged("a character other than printable ASCII");
        if (!line.empty() && line.front() == '[') {
            help_page page;
            if (std::string why = read_header(line, page); !why.empty()) return damaged(why);
            // Refusing a repeated screen and context pair leaves find_help_page at most one exact
            // match.
            for (const help_page &p : book.pages)
                if (p.screen == page.screen && p.context == page.context)
                    return damaged("a second page for the same screen");
            book.pages.push_back(std::move(page));
            continue;
        }
        if (line.size() > help_line_width) return damaged("a line longer than 64 characters");
        if (book.pages.empty()) {
            if (line.find_first_not_of(' ') == std::string_view::npos) continue;
            return damaged("text before the first page heading");
        }
        book.pages.back().lines.emplace_back(line);
    }
    // The blank lines that part one page from the next are not the page's.
    for (help_page &p : book.pages)
        while (!p.lines.empty() && p.lines.back().find_first_not_of(' ') == std::string::npos)
            p.lines.pop_back();
    if (book.pages.empty()) book.problem = "no pages";
    return book;
}

help_book read_help_file(const std::string &path) {
    help_book book;
    if (path.empty()) {
        book.problem = "the file is missing";
        return book;
    }
    std::string text;
    int status = read_regular_file(path.c_str(), help_file_limit, text);
    if (status != file_ok) {
        // errno is passed on straight after the read, before another call can change it.
        book.problem = file_status_text(status, help_file_limit, errno);
        return book;
    }
    return parse_help_text(text);
}

// The general page is only remembered, as the exact one may come later in the file. The result
// points into book and is valid only while book lives unchanged.
const help_page *find_help_page(const help_book &book, std::string_view screen, int context) {
    const help_page *general = nullptr;
    for (const help_page &p : book.pages) {
        if (p.screen != screen) continue;
        if (p.context == context) return &p;
        if (p.context < 0) general = &p;
    }
    return general;
}

} // namespace vtl
