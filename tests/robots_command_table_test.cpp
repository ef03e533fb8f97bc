// The command table is part of the file format: worlds store command numbers
// and every reader decodes their arguments by it. The guide's command
// reference is the published form of it, so the two must agree row for row.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bytecode/assembler.h"
#include "bytecode/command_table.h"

namespace vtl {
namespace {

// A row of the table in the guide's notation: "[for] imm/str", "'mod'".
std::string row_text(int number) {
    const command_def &def = command_info(number);
    std::string out;
    for (int i = 0; i < def.type_count; i++) {
        if (!out.empty()) out += ' ';
        uint32_t type = def.types[i];
        if (is_filler_type(type))
            out += std::string("[") + filler_word_text(filler_of(type)) + "]";
        else
            out += type_text(type);
    }
    return out;
}

// "| 2 | `wait` | [for] imm/str |" rows of the guide's command reference.
std::map<int, std::pair<std::string, std::string>> guide_rows() {
    std::ifstream file(VTL_SOURCE_DIR "/docs/robot_language.md");
    EXPECT_TRUE(file);
    std::map<int, std::pair<std::string, std::string>> rows;
    std::string line;
    bool in_reference = false;
    while (std::getline(file, line)) {
        if (line.rfind("## ", 0) == 0) in_reference = line == "## Command reference";
        if (!in_reference || line.rfind("| ", 0) != 0) continue;
        size_t a = line.find(" | ", 2), b = line.find(" | ", a + 3);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string number = line.substr(2, a - 2);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string word = line.substr(a + 3, b - a - 3);
        std::string arguments = line.substr(b + 3);
        arguments.erase(arguments.find_last_not_of(" |") + 1);
        if (word.size() >= 2 && word.front() == '`' && word.back() == '`')
            word = word.substr(1, word.size() - 2);
        if (word == "\\|") word = "|";
        rows[std::stoi(number)] = {word, arguments};
    }
    return rows;
}

TEST(RobotCommandTable, EveryRowMatchesTheGuidesReference) {
    auto rows = guide_rows();
    for (int number = 0; number < 256; number++) {
        const command_def &def = command_info(number);
        auto found = rows.find(number);
        if (std::string(def.word) == "__unused") {
            EXPECT_EQ(found, rows.end()) << "reserved number " << number << " is listed";
            EXPECT_EQ(def.type_count, 0) << number;
            continue;
        }
        ASSERT_NE(found, rows.end()) << "command " << number << " is missing from the guide";
        EXPECT_EQ(found->second.first, def.word) << number;
        if (number == cmd_blank_line) {
            EXPECT_EQ(def.type_count, 0);
            continue;
        }
        EXPECT_EQ(found->second.second, row_text(number)) << "command " << number;
    }
}

} // namespace
} // namespace vtl
