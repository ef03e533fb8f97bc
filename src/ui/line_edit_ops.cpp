// Text operations of the line editor. Words are runs of letters and digits
// in the C library's sense.
#include "ui/line_edit_ops.h"

#include <cctype>
#include <cstring>

namespace vtl {

namespace {

// These operations keep no state: the text lives in the caller's NUL-terminated buffer, and the
// cursor is an index the caller passes in and takes back. Typing takes two steps, filter_character
// to convert or refuse a code and enter_character to store what passed. The cast to unsigned char
// is needed because isalnum is undefined for negative values other than EOF, and plain char may be
// signed.
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

int length(const char *text) { return static_cast<int>(std::strlen(text)); }

} // namespace

int word_left(const char *text, int pos) {
    while (pos > 0 && !alnum(text[pos - 1])) pos--;
    while (pos > 0 && alnum(text[pos - 1])) pos--;
    return pos;
}

int word_right(const char *text, int pos) {
    int len = length(text);
    while (pos < len && !alnum(text[pos])) pos++;
    while (pos < len && alnum(text[pos])) pos++;
    return pos;
}

int delete_word(char *text, int pos) {
    int len = length(text);
    if (pos <= 0 || pos > len) return pos;
    int start = pos;
    while (pos > 0 && !alnum(text[pos])) pos--;
    if (pos > 0)
        while (pos > 0 && alnum(text[pos])) pos--;
    // The extra byte carries the terminator along, so the text stays ended after the move.
    std::memmove(text + pos, text + start, static_cast<size_t>(len - start + 1));
    return pos;
}

void delete_at(char *text, int pos) {
    int len = length(text);
    if (pos < 0 || pos >= len) return;
    std::memmove(text + pos, text + pos + 1, static_cast<size_t>(len - pos));
}

int filter_character(int c, int filter) {
    // The case rules run first, so the later tests see the converted character: with filter 1, 'a'
    // (97) becomes 'A' (65). With both 1 and 2 set, letters end up in lower case.
    if ((filter & 1) && c >= 'a' && c <= 'z') c -= 32;
    if ((filter & 2) && c >= 'A' && c <= 'Z') c += 32;
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if ((filter & 4) && c >= '0' && c <= '9') return -1;
    if ((filter & 8) && letter) return -1;
    if ((filter & 16) && c == ' ') return -1;
    if ((filter & 32) && c > 126) return -1;
    // strchr also matches the terminator of its list, so 0 has to be excluded or it would count as
    // listed.
    if ((filter & 64) && c != 0 && std::strchr("[]*><,?|;=/\"", c)) return -1;
    if ((filter & 128) && (c == '\\' || c == ':')) return -1;
    if ((filter & 256) && ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
                           (c >= 91 && c <= 96) || (c >= 123 && c <= 126)))
        return -1;
    return c;
}

bool enter_character(char *text, int max_length, int &pos, int c, bool insert_mode) {
    int len = length(text);
    // A 0 would end the text early. The length limit holds for overwriting too, so a text already
    // at max_length takes no character in either mode.
    if (c == 0 || len >= max_length) return false;
    if (pos > len) pos = len;
    if (insert_mode || pos == len) {
        std::memmove(text + pos + 1, text + pos, static_cast<size_t>(len - pos + 1));
        text[pos] = static_cast<char>(c);
    } else {
        text[pos] = static_cast<char>(c);
    }
    pos++;
    return true;
}

} // namespace vtl
