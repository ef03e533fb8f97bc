// The line editor's text operations on a NUL-terminated buffer: word moves,
// word deletion, the character filter and entering a character.
#pragma once

namespace vtl {

// Start of the previous word / just after the next word.
int word_left(const char *text, int pos);
int word_right(const char *text, int pos);
// Deletes back to the start of the word before the cursor (with the
// separators after it); returns the new cursor position.
int delete_word(char *text, int pos);
// Deletes the character at index pos, the rest moving left.
void delete_at(char *text, int pos);
// The character after the filter's case rules, or -1 when it refuses it.
int filter_character(int c, int filter);
// Enters c at pos (inserting, or replacing in overwrite mode inside the
// text) when the text is shorter than max_length; true when entered.
bool enter_character(char *text, int max_length, int &pos, int c, bool insert_mode);

} // namespace vtl
