// "vtl module": writes a four-channel module file from a text score, with
// its two instruments (a square and a triangle wave) made here, so that a
// world's music can be kept in the repository as text.
//
// The score, one statement a line ('#' starts a comment):
//   title "NAME"           at most 20 characters
//   speed N / tempo N      the first row of the first pattern sets them
//   pattern                starts a pattern; each line after it is a row
//   order N N ...          the patterns in the order they play
// A row is four cells separated by spaces: "..." (nothing) or a note,
// its octave (1..3) and its instrument: "C-2s", "F#1t" (s square,
// t triangle). A pattern has at most 64 rows; missing rows are silent.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool_files.h"
#include "vtl_commands.h"

namespace vtl {

namespace {

constexpr const char *usage = "usage: vtl module SCORE.txt -o OUT.mod\n";
constexpr int rows_per_pattern = 64;
constexpr int channels = 4;
constexpr int wave_length = 32; // bytes of one cycle of each instrument

// Periods of the twelve notes of octave 1; each octave up halves them.
constexpr uint16_t octave1_periods[12] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453};
static_assert(sizeof octave1_periods / sizeof octave1_periods[0] == 12);

struct cell_value {
    uint16_t period = 0;
    uint8_t instrument = 0; // 1 square, 2 triangle, 0 none
};
using pattern = std::vector<std::array<cell_value, channels>>;

struct score {
    std::string title;
    int speed = 6;
    int tempo = 125;
    std::vector<pattern> patterns;
    std::vector<int> order;
};

bool parse_cell(const std::string &word, cell_value &out) {
    if (word == "...") return true;
    if (word.size() != 4) return false;
    static const char *names = "C-C#D-D#E-F-F#G-G#A-A#B-";
    int note = -1;
    for (int i = 0; i < 12; i++)
        if (word[0] == names[2 * i] && word[1] == names[2 * i + 1]) note = i;
    int octave = word[2] - '0';
    if (note < 0 || octave < 1 || octave > 3) return false;
    if (word[3] != 's' && word[3] != 't') return false;
    out.period = static_cast<uint16_t>(octave1_periods[note] >> (octave - 1));
    out.instrument = word[3] == 's' ? 1 : 2;
    return true;
}

std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        if (i >= line.size() || line[i] == '#') break;
        size_t start = i;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool number_in(const std::string &word, int low, int high, int &out) {
    if (word.empty() || word.size() > 5) return false;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// The statement of one line, or a message saying what is wrong with it.
std::string parse_line(const std::vector<std::string> &w, score &s) {
    const std::string &key = w[0];
    if (key == "title") {
        if (w.size() != 2 || w[1].size() < 2 || w[1].front() != '"' || w[1].back() != '"')
            return "title wants one quoted name";
        s.title = w[1].substr(1, w[1].size() - 2);
        if (s.title.size() > 20) return "a title has at most 20 characters";
        return "";
    }
    if (key == "speed" || key == "tempo") {
        int value = 0;
        bool speed = key == "speed";
        if (w.size() != 2 || !number_in(w[1], speed ? 1 : 32, speed ? 31 : 255, value))
            return speed ? "speed wants a number 1..31" : "tempo wants a number 32..255";
        (speed ? s.speed : s.tempo) = value;
        return "";
    }
    if (key == "pattern") {
        if (w.size() != 1) return "pattern takes nothing after it";
        if (s.patterns.size() >= 64) return "at most 64 patterns";
        s.patterns.emplace_back();
        return "";
    }
    if (key == "order") {
        for (size_t i = 1; i < w.size(); i++) {
            int value = 0;
            if (!number_in(w[i], 0, 63, value)) return "order wants pattern numbers 0..63";
            s.order.push_back(value);
        }
        if (s.order.empty() || s.order.size() > 128) return "order wants 1..128 pattern numbers";
        return "";
    }
    if (s.patterns.empty()) return "'" + key + "' is not a statement (rows come after 'pattern')";
    if (w.size() != channels) return "a row has four cells";
    if (s.patterns.back().size() >= rows_per_pattern) return "a pattern has at most 64 rows";
    std::array<cell_value, channels> row{};
    for (int c = 0; c < channels; c++)
        if (!parse_cell(w[c], row[c])) return "'" + w[c] + "' is not a note such as C-2s, F#1t or ...";
    s.patterns.back().push_back(row);
    return "";
}

void put_be16(std::string &out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put_sample_header(std::string &out, const char *name, int volume) {
    char field[22] = {};
    std::strncpy(field, name, sizeof field - 1);
    out.append(field, sizeof field);
    put_be16(out, wave_length / 2); // length in words
    out += '\0';                   // finetune
    out += static_cast<char>(volume);
    put_be16(out, 0);               // the loop is the whole wave
    put_be16(out, wave_length / 2);
}

std::string module_bytes(const score &s) {
    std::string out;
    char title[20] = {};
    std::memcpy(title, s.title.data(), s.title.size());
    out.append(title, sizeof title);
    put_sample_header(out, "square", 40);
    put_sample_header(out, "triangle", 64);
    for (int i = 2; i < 31; i++) out.append(30, '\0');
    out += static_cast<char>(s.order.size());
    out += static_cast<char>(127);
    int highest = 0;
    for (size_t i = 0; i < 128; i++) {
        int p = i < s.order.size() ? s.order[i] : 0;
        if (p > highest) highest = p;
        out += static_cast<char>(p);
    }
    out += "M.K.";
    for (int p = 0; p <= highest; p++) {
        for (int r = 0; r < rows_per_pattern; r++) {
            for (int c = 0; c < channels; c++) {
                cell_value v{};
                if (r < static_cast<int>(s.patterns[p].size())) v = s.patterns[p][r][c];
                int effect = 0, parameter = 0;
                // The first row sets speed (channel 1) and tempo (channel 2).
                if (p == s.order[0] && r == 0 && c < 2) {
                    effect = 0xF;
                    parameter = c == 0 ? s.speed : s.tempo;
                }
                out += static_cast<char>((v.instrument & 0xF0) | (v.period >> 8));
                out += static_cast<char>(v.period & 0xFF);
                out += static_cast<char>(((v.instrument & 0x0F) << 4) | effect);
                out += static_cast<char>(parameter);
            }
        }
    }
    // Signed 8-bit waves, one cycle each.
    for (int i = 0; i < wave_length; i++) out += static_cast<char>(i < wave_length / 2 ? 96 : -96);
    for (int i = 0; i < wave_length; i++) {
        int phase = i < wave_length / 2 ? i : wave_length - i;
        out += static_cast<char>(-120 + phase * 240 / (wave_length / 2));
    }
    return out;
}

} // namespace

int tool_module(int argc, char **argv) {
    const char *input = nullptr, *output = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
        else if (!input && argv[i][0] != '-') input = argv[i];
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (!input || !output) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string text;
    if (!read_whole_file(input, text, 1 << 20)) return 2;
    score s;
    int line_number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        line_number++;
        std::vector<std::string> w = words_of(text.substr(start, end - start));
        start = end + 1;
        if (w.empty()) continue;
        std::string error = parse_line(w, s);
        if (!error.empty()) {
            std::fprintf(stderr, "vtl module: %s:%d: %s\n", input, line_number, error.c_str());
            return 2;
        }
    }
    if (s.order.empty()) {
        std::fprintf(stderr, "vtl module: %s: no order line\n", input);
        return 2;
    }
    for (int p : s.order)
        if (p >= static_cast<int>(s.patterns.size())) {
            std::fprintf(stderr, "vtl module: %s: the order names pattern %d, which is not there\n", input, p);
            return 2;
        }
    std::string bytes = module_bytes(s);
    return write_whole_file(output, bytes.data(), bytes.size()) ? 0 : 1;
}

} // namespace vtl
