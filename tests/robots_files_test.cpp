// Robot programs to and from text files, as the load_robot and save_robot
// file counters use them: names are looked up without regard to case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/paths.h"
#include "bytecode/assembler.h"
#include "bytecode/disassembler.h"

namespace vtl {
namespace {

// Checks assembling from and disassembling to real files, each test inside its own empty temporary
// directory. SetUp makes that directory current, so the plain names given to write, read and the
// functions under test are looked up there, and TearDown goes back before deleting it. write
// creates exactly the name it is given, while read goes through open_resolved.
class RobotFiles : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the Xs in place, so this has to be a writable array.
        char pattern[] = "/tmp/vtl_robot_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    static void write(const char *name, const std::string &text) {
        FILE *f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Returns a marker text for a missing file because the ASSERT macros need a void function.
    static std::string read(const char *name) {
        std::string text;
        FILE *f = open_resolved(name, "rb");
        if (!f) return "(missing)";
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
        std::fclose(f);
        return text;
    }
    std::string dir_;
    char old_[4096];
};

TEST_F(RobotFiles, AssemblesAFileFoundWithoutRegardToCase) {
    write("Guard.TXT", "wait 5\r\nend\r\n");
    std::vector<uint8_t> program;
    ASSERT_TRUE(assemble_text_file("guard.txt", program));
    EXPECT_EQ(program, (std::vector<uint8_t>{0xFF, 4, 2, 0, 5, 0, 4, 1, 0, 1, 0}));

    write("bad.txt", "end\nwalk 5\n");
    EXPECT_FALSE(assemble_text_file("bad.txt", program));
    // program still held the bytes from the first file, so this shows that a failed assembly
    // clears it.
    EXPECT_TRUE(program.empty());
    EXPECT_FALSE(assemble_text_file("missing.txt", program));
    EXPECT_FALSE(assemble_text_file("../escape.txt", program));
}

TEST_F(RobotFiles, WritesTheProgramAsText) {
    std::vector<uint8_t> program;
    std::string message;
    int line;
    ASSERT_EQ(assemble_program("wait 5\n: here\nset \"n\" to -1\n", program, message, line), 0);
    ASSERT_EQ(disassemble_to_file("out.txt", program.data(), int(program.size()), true, 10), 0);
    EXPECT_EQ(read("out.txt"), "wait for 5\n: \"here\"\nset \"n\" to -1\n");
    write("Old.txt", "x");
    ASSERT_EQ(disassemble_to_file("old.txt", program.data(), int(program.size()), false, 16), 0);
    // The text lands in Old.txt, replacing the x, though the name given was old.txt. With false
    // and base 16 the words "for" and "to" are left out, and -1 is printed as 32-bit hex.
    EXPECT_EQ(read("Old.txt"), "wait $5\n: \"here\"\nset \"n\" $ffffffff\n");
    EXPECT_NE(disassemble_to_file("no_dir/out.txt", program.data(), int(program.size()), true, 10), 0);
}

} // namespace
} // namespace vtl
