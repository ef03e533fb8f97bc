// Runs the player itself headless on a fixture world with a script, and
// reads back what its screen dumps show.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "world_fixture.h"

namespace vtl_test {

// One "screen FILE" dump: 25 rows of characters (as code points) and of
// colour bytes.
struct screen_dump {
    std::vector<std::u32string> rows;
    std::vector<std::vector<int>> colors;

    bool ok() const { return rows.size() == 25 && colors.size() == 25; }
    // The row's characters as UTF-8 (for finding texts in it).
    std::string text(int y) const {
        std::string out;
        if (y < 0 || y >= static_cast<int>(rows.size())) return out;
        for (char32_t c : rows[y]) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    char32_t at(int x, int y) const {
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 ||
            x >= static_cast<int>(rows[y].size()))
            return 0;
        return rows[y][x];
    }
    // The first cell in row order showing c, as "x,y", or "none".
    std::string find(char32_t c) const {
        for (size_t y = 0; y < rows.size(); y++)
            for (size_t x = 0; x < rows[y].size(); x++)
                if (rows[y][x] == c) return std::to_string(x) + "," + std::to_string(y);
        return "none";
    }
    // Where a text starts on a row, -1 when it is not there.
    int column_of(const std::string &s, int y) const {
        std::string t = text(y);
        size_t p = t.find(s);
        if (p == std::string::npos) return -1;
        int column = 0; // count characters, not bytes, before the match
        for (size_t i = 0; i < p; i++) column += (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
        return column;
    }
    bool shows(const std::string &s) const {
        for (int y = 0; y < static_cast<int>(rows.size()); y++)
            if (column_of(s, y) >= 0) return true;
        return false;
    }
};

inline std::u32string decode_utf8(const std::string &s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += c;
            i++;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            out += static_cast<char32_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < s.size()) {
            out += static_cast<char32_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) |
                                         (s[i + 2] & 0x3F));
            i += 3;
        } else {
            i++;
        }
    }
    return out;
}

struct player_run {
    scratch_dir dir;
    std::string out; // what the run wrote on standard output
    int status = -1;

    // Writes a world source as NAME.txt and builds NAME.vtl beside it.
    void world(const std::string &name, const std::string &source) {
        std::ofstream(dir.path / (name + ".txt")) << source;
        build((dir.path / (name + ".txt")).string(), name);
    }

    // Builds a source under tests/fixtures/ (a file, or a directory holding
    // world.txt) as NAME.vtl.
    void fixture(const std::string &source, const std::string &name) {
        build(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/" + source, name);
    }

    void build(const std::string &source, const std::string &name) {
        std::string cmd = std::string(VTL_PROGRAM_DIR) + "/vtl build '" + source + "' -o '" +
                          (dir.path / (name + ".vtl")).string() + "' 2>&1";
        FILE *p = ::popen(cmd.c_str(), "r");
        std::string said;
        char buffer[256];
        while (p && std::fgets(buffer, sizeof buffer, p)) said += buffer;
        int rc = p ? ::pclose(p) : -1;
        ASSERT_EQ(rc, 0) << said;
    }

    // Plays the script (lines joined by newlines) on the world; returns the
    // run's standard output.
    const std::string &play(const std::string &world_name, const std::string &script,
                            const std::string &settings = "") {
        return play_file(world_name + ".vtl", script, settings);
    }

    // The same for a world named in full (a world file or a text source).
    const std::string &play_file(const std::string &world_file, const std::string &script,
                                 const std::string &settings = "") {
        std::ofstream(dir.path / "run.txt") << script;
        std::string cmd = "cd '" + dir.path.string() + "' && " + VTL_PROGRAM_DIR +
                          "/vantorel headless=1 random_seed=1 startup_file='" + world_file +
                          "' input_script=run.txt " + settings + " > out.txt 2> err.txt";
        status = std::system(cmd.c_str());
        std::ifstream in(dir.path / "out.txt");
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
        return out;
    }

    std::string errors() const {
        std::ifstream in(dir.path / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Whether the run made the file, its name compared without letter case
    // (new files are created as SAVED.sav for saved.sav).
    bool exists(const std::string &file) const {
        for (const auto &e : fs::directory_iterator(dir.path))
            if (strcasecmp(e.path().filename().c_str(), file.c_str()) == 0) return true;
        return false;
    }

    screen_dump screen(const std::string &file) const {
        screen_dump d;
        std::ifstream in(dir.path / file);
        std::string line;
        for (int i = 0; i < 25 && std::getline(in, line); i++) d.rows.push_back(decode_utf8(line));
        for (int i = 0; i < 25 && std::getline(in, line); i++) {
            std::vector<int> row;
            for (size_t k = 0; k + 1 < line.size(); k += 2)
                row.push_back(std::stoi(line.substr(k, 2), nullptr, 16));
            d.colors.push_back(row);
        }
        return d;
    }
};

// The milliseconds of each "[T] TEXT" line a run logged, in order.
inline std::vector<long> logged_times(const std::string &out) {
    std::vector<long> times;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line[0] == '[') times.push_back(std::stol(line.substr(1)));
    return times;
}

} // namespace vtl_test
