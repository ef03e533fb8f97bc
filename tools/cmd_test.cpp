// "vtl test WORLD SCRIPT [--update]": plays a script headless on a world and
// compares every dump it writes with the expected one in SCRIPT.expected/.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dump_compare.h"
#include "tool_files.h"
#include "vtl_commands.h"
#include "world_tool_common.h"

// Runs the game's player on a world with a rewritten copy of a script, then checks the dumps it
// wrote. The command line gives the world and the script; each dump line of the script is pointed
// into a scratch folder and its name is listed. The player runs as a child process, and only when
// it exits with 0 does the list drive the comparison, or with --update the copying, against the
// folder of expected dumps. The order matters: the scratch folder must exist before the rewriting,
// and the rewritten script before the run.
extern char **environ;

namespace fs = std::filesystem;

namespace vtl {

namespace {

// The fixed seed of every test run, so that a world's random numbers are
// the same on each run and on every machine.
constexpr const char *test_seed = "random_seed=1";
constexpr size_t script_limit = size_t(16) << 20;

// One file the script dumps. The name is joined to both the scratch dumps folder and the expected
// folder, and the flag picks pixel or text comparison.
struct dump_entry {
    std::string name; // as the script writes it, relative to the script
    bool image;
};

struct dump_command {
    const char *word;
    bool image;
};
// A statement whose first word is not in this table goes to the player unchanged, and nothing it
// writes is compared.
constexpr dump_command dump_commands[] = {
    {"screen", false}, {"board", false},      {"counters", false},
    {"robots", false}, {"screenshot", true}, {"framebuffer", true},
};

// The match is exact and case counts, so "Screen" is no dump command. The pointer leads into the
// constant table and stays valid.
const dump_command *dump_command_of(const std::string &word) {
    for (const auto &d : dump_commands)
        if (word == d.word) return &d;
    return nullptr;
}

// Refuses what would lead out of the folder a name is joined to: an absolute path would replace
// that folder, and ".." would climb from it. Whole path parts are compared, so "a/../b" is refused
// while "..b" passes.
bool safe_name(const std::string &name) {
    if (name.empty() || name[0] == '/') return false;
    for (const auto &part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// The script with each dump sent into `out_dir`; the dumps in the order
// they first appear. False with a message on a name that cannot be kept
// beside the script.
bool redirect_dumps(const std::string &script, const std::string &out_dir, std::string &rewritten,
                    std::vector<dump_entry> &dumps, std::string &error) {
    std::istringstream in(script);
    std::set<std::string> seen;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        number++;
        size_t start = line.find_first_not_of(" \t");
        size_t space = start == std::string::npos ? std::string::npos : line.find_first_of(" \t", start);
        // A dump word with no blank after it has no file name and counts as an ordinary line.
        const dump_command *d = space == std::string::npos ? nullptr
                                                           : dump_command_of(line.substr(start, space - start));
        if (!d) {
            // Each line read gives one line written, so line numbers in the rewritten script match
            // those of the script.
            rewritten += line + "\n";
            continue;
        }
        std::string name = line.substr(line.find_first_not_of(" \t", space));
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (!safe_name(name)) {
            error = "line " + std::to_string(number) + ": the dump '" + name +
                    "' must be named relative to the script, inside its folder";
            return false;
        }
        fs::path target = fs::path(out_dir) / name;
        std::error_code ec;
        // A name may hold folders: "shots/a.png" needs "shots" under the dumps folder before the
        // run.
        fs::create_directories(target.parent_path(), ec);
        rewritten += std::string(d->word) + " " + target.string() + "\n";
        // A name dumped twice keeps both commands in the script but is listed, and so compared,
        // once.
        if (seen.insert(name).second) dumps.push_back({name, d->image});
    }
    return true;
}

// The player's exit status, or -1 when it could not be started.
int run_player(const std::string &world, const std::string &script, const std::string &dir) {
    std::string player = tool_resource_dir() + "/vantorel";
    std::string input = "input_script=" + script;
    std::vector<std::string> args = {player, world, "headless=1", test_seed, input};
    std::vector<char *> argv;
    // The pointers lead into the strings of args, so args must be complete by now and must outlive
    // the spawn call.
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The script's file names are relative to the script's own folder.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid;
    int failed = posix_spawn(&pid, player.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno, hence
    // strerror(failed) below.
    if (failed) {
        std::fprintf(stderr, "%s: cannot start the player %s: %s\n", tool_name(), player.c_str(),
                     std::strerror(failed));
        return -1;
    }
    int status = 0;
    // A signal to this process can interrupt the wait, which is then taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A player ended by a signal gives 128 plus its number, as shells do: signal 11 becomes 139.
    // That keeps it apart from the -1 of a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Removes the scratch folder on every return from tool_test. The path stays empty until mkdtemp
// has succeeded, so an early return removes nothing.
struct scratch {
    std::string path;
    ~scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// Goes on past a missing or differing dump so that one run reports them all, and returns 1 if
// there was any. With update, the dumps that exist are still copied when another is missing, but a
// failed read or write ends the copying at once.
int compare_or_update(const std::vector<dump_entry> &dumps, const fs::path &out, const fs::path &expected_dir,
                      bool update) {
    int differing = 0;
    for (const dump_entry &d : dumps) {
        fs::path got = out / d.name, expected = expected_dir / d.name;
        if (!fs::exists(got)) {
            std::fprintf(stderr, "%s: the run wrote no %s\n", tool_name(), d.name.c_str());
            differing++;
            continue;
        }
        if (update) {
            std::string data;
            std::error_code ec;
            fs::create_directories(expected.parent_path(), ec);
            if (!read_whole_file(got.c_str(), data, size_t(64) << 20) ||
                !write_whole_file(expected.c_str(), data.data(), data.size()))
                return 1;
            continue;
        }
        if (!fs::exists(expected)) {
            std::fprintf(stderr, "%s: %s: no expected file (write it with --update)\n", tool_name(),
                         expected.c_str());
            differing++;
            continue;
        }
        std::string difference;
        bool same = d.image ? same_image_dump(expected, got, difference) : same_text_dump(expected, got, difference);
        if (same) continue;
        std::fprintf(stderr, "%s: %s differs from %s: %s\n", tool_name(), d.name.c_str(), expected.c_str(),
                     difference.c_str());
        differing++;
    }
    if (differing) return 1;
    if (update)
        std::printf("%s: wrote %zu expected dump%s in %s\n", tool_name(), dumps.size(), dumps.size() == 1 ? "" : "s",
                    expected_dir.c_str());
    else
        std::printf("%s: %zu dump%s as expected\n", tool_name(), dumps.size(), dumps.size() == 1 ? "" : "s");
    return 0;
}

} // namespace

int tool_test(int argc, char **argv) {
    const char *usage = "usage: vtl test WORLD SCRIPT [--update]\n";
    std::vector<std::string> names;
    bool update = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--update") == 0) {
            update = true;
        } else if (argv[i][0] == '-' || names.size() == 2) {
            std::fprintf(stderr, "%s: unexpected argument '%s'\n%s", tool_name(), argv[i], usage);
            return 2;
        } else {
            names.push_back(argv[i]);
        }
    }
    if (names.size() != 2) {
        std::fprintf(stderr, "%s: give the world (a file or a source) and the script\n%s", tool_name(), usage);
        return 2;
    }
    std::error_code ec;
    // The player starts in the script's folder, where a relative world path would lead elsewhere.
    fs::path world = fs::absolute(names[0], ec), script_path = fs::absolute(names[1], ec);
    if (!fs::exists(world)) {
        std::fprintf(stderr, "%s: %s: no such world\n", tool_name(), names[0].c_str());
        return 2;
    }
    std::string script;
    if (!read_whole_file(script_path.c_str(), script, script_limit)) return 2;

    const char *tmp_root = std::getenv("TMPDIR");
    std::string templ = std::string(tmp_root && tmp_root[0] ? tmp_root : "/tmp") + "/vtl-test-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer that ends in a
    // zero byte.
    buffer.push_back(0);
    scratch work;
    if (!::mkdtemp(buffer.data())) {
        std::fprintf(stderr, "%s: cannot make a scratch folder: %s\n", tool_name(), std::strerror(errno));
        return 1;
    }
    work.path = buffer.data();
    // Dumps get a folder of their own, so one named "script.txt" cannot overwrite the rewritten
    // script beside it.
    fs::path out = fs::path(work.path) / "dumps";
    fs::create_directories(out, ec);

    std::string rewritten, error;
    std::vector<dump_entry> dumps;
    if (!redirect_dumps(script, out.string(), rewritten, dumps, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", tool_name(), names[1].c_str(), error.c_str());
        return 2;
    }
    // With an empty list the comparison would find no difference and report success.
    if (dumps.empty()) {
        std::fprintf(stderr, "%s: %s writes no dump, so there is nothing to compare\n", tool_name(),
                     names[1].c_str());
        return 2;
    }
    std::string run_script = (fs::path(work.path) / "script.txt").string();
    if (!write_whole_file(run_script.c_str(), rewritten.data(), rewritten.size())) return 1;

    int status = run_player(world.string(), run_script, script_path.parent_path().string());
    if (status != 0) {
        // For -1, run_player has already printed the reason.
        if (status > 0)
            std::fprintf(stderr, "%s: the run of %s on %s failed with status %d\n", tool_name(), names[1].c_str(),
                         names[0].c_str(), status);
        return 1;
    }
    fs::path expected_dir = script_path.string() + ".expected";
    return compare_or_update(dumps, out, expected_dir, update);
}

} // namespace vtl
