// The layer rule of the source tree: every #include of a project header names
// a folder that the including folder may use. The table is the picture of
// docs/architecture.md; a folder missing from it fails, so a new folder gets
// its place in the picture before it gets code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder with the folders it may include besides itself, bottom up.
const std::map<std::string, std::set<std::string>> &layer_table() {
    auto join = [](std::set<std::string> a, std::initializer_list<std::string> more) {
        a.insert(more);
        return a;
    };
    static const std::set<std::string> counters = {"platform", "input",    "display", "audio",
                                                   "things",   "bytecode", "world"};
    static const std::set<std::string> ui = join(counters, {"counters"});
    static const std::set<std::string> engine = join(ui, {"ui"});
    static const std::set<std::string> robots = join(engine, {"engine"});
    static const std::set<std::string> program = join(robots, {"robots"});
    static const std::map<std::string, std::set<std::string>> table = {
        {"platform", {}},
        {"platform/sdl", {"platform"}},
        {"input", {"platform"}},
        {"audio", {"platform"}},
        {"display", {"platform", "input"}},
        // The world's records, catalogue and file formats need neither the
        // screen nor sound: what a loaded world does to them is the engine's.
        {"things", {}},
        {"bytecode", {"platform", "things"}},
        {"world", {"platform", "things", "bytecode"}},
        {"counters", counters},
        {"ui", ui},
        // The engine calls the interpreter only through its table of robot calls.
        {"engine", engine},
        {"robots", robots},
        {"program", program},
    };
    return table;
}

struct include_line {
    std::string file;
    int line;
    std::string target;
    bool system = false; // <...>
};

std::vector<include_line> project_includes(const fs::path &file, const std::string &name) {
    std::vector<include_line> out;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        number++;
        size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text.compare(at, 8, "#include") != 0) continue;
        size_t open = text.find_first_of("\"<", at);
        if (open == std::string::npos) continue;
        size_t close = text.find(text[open] == '<' ? '>' : '"', open + 1);
        if (close == std::string::npos) continue;
        out.push_back({name, number, text.substr(open + 1, close - open - 1), text[open] == '<'});
    }
    return out;
}

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Walks the source tree, calling back for every project file; the count.
template <typename Visit> int for_each_source(Visit visit) {
    const fs::path src = fs::path(VTL_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        files++;
        visit(entry.path(), fs::relative(entry.path(), src).generic_string());
    }
    return files;
}

TEST(Layers, NoFileIncludesAFolderAboveItsOwn) {
    const auto &table = layer_table();
    std::vector<std::string> faults;
    int files = for_each_source([&](const fs::path &path, const std::string &name) {
        std::string own = folder_of(name);
        auto row = table.find(own);
        if (row == table.end()) {
            faults.push_back(name + ": folder \"" + own + "\" has no place in the layer table");
            return;
        }
        for (const include_line &inc : project_includes(path, name)) {
            if (inc.system) continue;
            std::string target = folder_of(inc.target);
            if (target.empty() || target == own || row->second.count(target)) continue;
            faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": includes \"" +
                             inc.target + "\", above or beside its layer");
        }
    });
    EXPECT_GT(files, 100); // the walk really found the tree
    std::string all;
    for (const std::string &f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// Two folders that may include each other are one tangle, whatever layer
// they share; and every folder a row names has a row of its own.
TEST(Layers, TheTableIsAnOrderWithoutCircles) {
    const auto &table = layer_table();
    for (const auto &[folder, below] : table)
        for (const std::string &other : below) {
            auto row = table.find(other);
            ASSERT_NE(row, table.end()) << folder << " may include unknown folder " << other;
            EXPECT_FALSE(row->second.count(folder)) << folder << " and " << other << " include each other";
            // Whatever the lower folder may include, the upper one may too.
            for (const std::string &deeper : row->second)
                EXPECT_TRUE(deeper == folder || below.count(deeper)) << folder << " lacks " << deeper;
        }
}

// The video library is reached only through the platform's wrappers, the
// event pump, the renderer back ends and the sound loaders; game rules and
// the program never include it.
TEST(Layers, SdlStaysBehindThePlatformRenderersAndSound) {
    const std::set<std::string> allowed = {"platform/sdl", "input", "display", "audio"};
    std::vector<std::string> faults;
    int files = for_each_source([&](const fs::path &path, const std::string &name) {
        if (allowed.count(folder_of(name))) return;
        for (const include_line &inc : project_includes(path, name))
            if (inc.system && inc.target.rfind("SDL", 0) == 0)
                faults.push_back(name + ":" + std::to_string(inc.line) + ": includes <" + inc.target + ">");
    });
    EXPECT_GT(files, 100);
    std::string all;
    for (const std::string &f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layers, TheScanSeesIncludesAsTheCompilerDoes) {
    // Indented includes count, system headers are told apart, commented-out
    // lines do not count.
    fs::path file = fs::temp_directory_path() / "vtl_layers_probe.cpp";
    {
        std::ofstream out(file);
        out << "#include <SDL.h>\n  #include \"world/world.h\"\n#include \"local.h\"\n"
               "// #include \"ui/error.h\"\n";
    }
    auto lines = project_includes(file, "probe");
    fs::remove(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].system);
    EXPECT_EQ(lines[0].target, "SDL.h");
    EXPECT_FALSE(lines[1].system);
    EXPECT_EQ(lines[1].target, "world/world.h");
    EXPECT_EQ(lines[1].line, 2);
    EXPECT_EQ(folder_of(lines[2].target), "");
}

} // namespace
