// Every reader of the player given what is not a file of its kind: a
// directory, a pipe nobody writes, an endless device, and for the binary
// formats an empty and a cut-short file. Each reader runs in a child process
// watched for hanging and for the memory it takes; none may wait, read
// without end or change anything on disk, and each refuses in its own way.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "audio/audio.h"
#include "bytecode/assembler.h"
#include "display/charset.h"
#include "display/palette.h"
#include "platform/config.h"
#include "program/script.h"
#include "world_fixture.h"

namespace vtl_test {
namespace {

using namespace vtl;

// What a reader did: its result code, the text it reported (its message, or
// what it wrote to the error stream) and the memory it took beyond what the
// process held before.
struct outcome {
    bool finished = false;
    int result = 0;
    std::string text;
    long grown_kb = 0;
};

long resident_kb() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the reader in a child that a watchdog ends after ten seconds (far
// beyond any refusal: only a reader that waits or reads without end gets
// near it). The reader returns its result and may set a message.
outcome run_watched(const std::function<int(std::string &)> &reader) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        char errors[] = "/tmp/vtl_hostile_err_XXXXXX";
        int err_fd = ::mkstemp(errors);
        if (err_fd >= 0) ::dup2(err_fd, 2);
        ::alarm(10);
        long before = resident_kb();
        std::string message;
        int result = reader(message);
        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        std::fflush(stderr);
        std::string text = message;
        if (err_fd >= 0) {
            char buffer[4096];
            ssize_t n = ::pread(err_fd, buffer, sizeof buffer, 0);
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
            ::unlink(errors);
        }
        long grown = usage.ru_maxrss - before;
        std::string report = std::to_string(result) + "\n" + std::to_string(grown) + "\n" + text;
        if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome out;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
    size_t a = report.find('\n'), b = report.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos) return out;
    out.finished = true;
    out.result = std::stoi(report.substr(0, a));
    out.grown_kb = std::stol(report.substr(a + 1, b - a - 1));
    out.text = report.substr(b + 1);
    return out;
}

// Names, kinds, sizes and times of everything in the directory, to show
// that a reader changed nothing.
std::map<std::string, std::string> snapshot(const fs::path &dir) {
    std::map<std::string, std::string> out;
    for (auto &e : fs::recursive_directory_iterator(dir)) {
        struct stat st;
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        out[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

std::vector<uint8_t> head(const std::vector<uint8_t> &bytes, size_t n) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

struct reader_case {
    const char *reader;
    const char *kind;  // "directory", "pipe", "zero device", "empty", "truncated"
    std::string name;  // as the reader is given it (relative to the scratch directory)
    int refused;       // the result that means refused (or, for empty text, the accepted one)
    const char *says;  // what the report contains; null when the reader is silent
    std::function<int(const std::string &, std::string &)> read;
};

class hostile_files : public ::testing::Test {
  protected:
    void SetUp() override {
        ::chdir(dir.path.c_str());
        fs::create_directory("folder");
        ASSERT_EQ(::mkfifo("pipe", 0600), 0);
        build_fixture("small.txt", dir.path / "good.vtl");
        world = read_file_bytes("good.vtl");
        {
            world_holder h;
            ASSERT_EQ(world_load(&h.w, "good.vtl", 0, nullptr, quiet_load()), 0);
            ASSERT_EQ(world_save(h.w, (dir.path / "good.sav").c_str(), 1, 0), 0);
        }
        save = read_file_bytes(dir.path / "good.sav");
        ASSERT_GT(save.size(), 100u);
    }
    // The same reader given each hostile name for its extension.
    void make(const std::string &ext, const std::vector<uint8_t> &cut) {
        fs::create_directory("folder" + ext);
        ASSERT_EQ(::mkfifo(("pipe" + ext).c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", "zero" + ext);
        write_file_bytes("empty" + ext, {});
        write_file_bytes("cut" + ext, cut);
    }
    scratch_dir dir;
    std::vector<uint8_t> world, save;
};

int load_world(const std::string &name, std::string &, int is_save) {
    world_holder h;
    load_options o = quiet_load();
    return world_load(&h.w, name.c_str(), is_save, nullptr, o);
}

TEST_F(hostile_files, EveryReaderRefusesWithoutWaitingOrGrowing) {
    make(".vtl", head(world, world.size() / 2));
    make(".sav", head(save, save.size() - 7));
    make(".txt", {'b', 'o', 'a', 'r', 'd', ' ', '0'});
    make(".chr", std::vector<uint8_t>(100, 0x55));
    make(".pal", std::vector<uint8_t>(10, 63));
    make(".wav", head({'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, 16));
    make(".ogg", {'O', 'g', 'g', 'S', 0});
    make(".mod", std::vector<uint8_t>(40, 1));
    make(".sam", {}); // raw sound: any bytes are whole, so only an empty one
    make(".cnf", {});
    make(".scr", {});

    auto world_reader = [](int is_save) {
        return [is_save](const std::string &name, std::string &m) { return load_world(name, m, is_save); };
    };
    auto source_reader = [](const std::string &name, std::string &m) {
        world_source src;
        return parse_world_source(name.c_str(), src, fixture_text_options(), m);
    };
    auto robot_text = [](const std::string &name, std::string &) {
        std::vector<uint8_t> program;
        return assemble_text_file(name.c_str(), program) ? 0 : 1;
    };
    // The display tables: a refused file leaves them as they were.
    auto charset_reader = [](const std::string &name, std::string &m) {
        uint8_t before[3584], after[3584];
        get_game_charset(before);
        int r = load_charset_file(name.c_str());
        get_game_charset(after);
        if (std::memcmp(before, after, sizeof before) != 0) m = "changed";
        return r;
    };
    auto palette_reader = [](const std::string &name, std::string &m) {
        int before = get_color_red(1);
        set_color_rgb(1, 10, 20, 30);
        load_palette_file(name.c_str());
        if (get_color_red(1) != 10) m = "changed";
        set_color_rgb(1, before, 0, 0);
        return 0;
    };
    auto sound_reader = [](const std::string &name, std::string &) {
        config_record c;
        config_defaults(c);
        c.automation.headless = 1;
        start_audio(c);
        int before = audio_stream_count();
        start_sample(0, name.c_str());
        int made = audio_stream_count() - before;
        stop_audio();
        return made;
    };
    auto settings_reader = [](const std::string &name, std::string &m) {
        config_record c, before;
        config_defaults(c);
        config_defaults(before);
        config_read_file(c, name.c_str());
        if (std::memcmp(&c.vtl_speed, &before.vtl_speed, sizeof c.vtl_speed) != 0) m = "changed";
        return 0;
    };
    auto script_reader = [](const std::string &name, std::string &m) { return script_load(name.c_str(), m) ? 0 : 1; };

    std::vector<reader_case> cases;
    auto hostile = [&](const char *reader, const std::string &ext, int refused, const char *says, auto read,
                       bool binary) {
        cases.push_back({reader, "directory", "folder" + ext, refused, says, read});
        cases.push_back({reader, "pipe", "pipe" + ext, refused, says, read});
        cases.push_back({reader, "zero device", "zero" + ext, refused, says, read});
        if (binary) {
            cases.push_back({reader, "empty", "empty" + ext, refused, nullptr, read});
            cases.push_back({reader, "truncated", "cut" + ext, refused, nullptr, read});
        }
    };
    hostile("world", ".vtl", 1, "not a regular file", world_reader(0), true);
    hostile("saved game", ".sav", 1, "not a regular file", world_reader(1), true);
    hostile("world source", ".txt", 2, "cannot be read", source_reader, false);
    hostile("robot text", ".txt", 1, nullptr, robot_text, false);
    hostile("character set", ".chr", -1, nullptr, charset_reader, false);
    hostile("palette", ".pal", 0, nullptr, palette_reader, false);
    for (const char *ext : {".wav", ".ogg", ".mod", ".sam"}) hostile("sound", ext, 0, nullptr, sound_reader, true);
    hostile("settings", ".cnf", 0, nullptr, settings_reader, false);
    hostile("script", ".scr", 1, "not a regular file", script_reader, false);
    // The endless device by its own name, where a reader takes paths as given.
    cases.push_back({"world", "zero device", "/dev/zero", 1, "not a regular file", world_reader(0)});
    cases.push_back({"script", "zero device", "/dev/zero", 1, "not a regular file", script_reader});
    cases.push_back({"settings", "zero device", "/dev/zero", 0, nullptr, settings_reader});
    // Empty text files are simply empty; empty tables change nothing.
    cases.push_back({"robot text", "empty", "empty.txt", 0, nullptr, robot_text});
    cases.push_back({"script", "empty", "empty.scr", 0, nullptr, script_reader});
    cases.push_back({"settings", "empty", "empty.cnf", 0, nullptr, settings_reader});
    cases.push_back({"world source", "empty", "empty.txt", 2, "at least one board", source_reader});
    cases.push_back({"character set", "empty", "empty.chr", 0, nullptr, charset_reader});
    cases.push_back({"palette", "empty", "empty.pal", 0, nullptr, palette_reader});

    auto before = snapshot(dir.path);
    for (const reader_case &c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " given a " + c.kind + " (" + c.name + ")");
        outcome o = run_watched([&](std::string &m) { return c.read(c.name, m); });
        ASSERT_TRUE(o.finished) << "the reader hung or died";
        EXPECT_EQ(o.result, c.refused) << o.text;
        EXPECT_LT(o.grown_kb, 64 * 1024);
        // A directory is named as one, the commonest of these mistakes.
        std::string says = c.says ? c.says : "";
        if (says == "not a regular file" && std::string(c.kind) == "directory") says = "is a directory";
        if (c.says) {
            EXPECT_NE(o.text.find(says), std::string::npos) << o.text;
        } else if (std::string(c.reader) != "world" && std::string(c.reader) != "saved game") {
            EXPECT_EQ(o.text.find("changed"), std::string::npos) << o.text;
        }
    }
    EXPECT_EQ(snapshot(dir.path), before);
    struct stat st;
    ASSERT_EQ(::stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

} // namespace
} // namespace vtl_test
