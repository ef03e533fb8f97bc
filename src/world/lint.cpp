// The world lint over every robot program of every board.
#include "world/lint.h"

#include <cstdio>
#include <set>
#include <string>
#include <strings.h>

#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"
#include "world/world.h"

namespace vtl {

namespace {

// The text is built from its stored length, not from a terminator. The argument must already be
// known to hold a string, so callers test argument_is_string first.
std::string text_of(const uint8_t *p, int argument) {
    return std::string(argument_text(p, argument), size_t(argument_text_length(p, argument)));
}

// A name that fills its field has no terminating zero, so the scan also stops at the field's size.
std::string fixed_text(const char *field, size_t size) {
    size_t n = 0;
    while (n < size && field[n]) n++;
    return std::string(field, n);
}

std::string quoted(const std::string &text) { return "\"" + text + "\""; }

bool same_name(const std::string &a, const std::string &b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Labels whose meaning is settled only at run time, or that need no label.
bool unchecked_label(const std::string &label) {
    if (label.find('&') != std::string::npos || label.find('(') != std::string::npos) return true;
    return same_name(label, "#return") || same_name(label, "#top");
}

// The set holds lower-case names and has() lowers what it is asked for, so whoever fills the set
// must lower the names too, as labels_of does.
struct program_labels {
    std::set<std::string> names; // lower case
    bool has(const std::string &label) const {
        std::string lower;
        for (char c : label) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        return names.count(lower) != 0;
    }
};

// Collects live and zapped labels alike by walking the program's commands, so that a goto, zap or
// restore naming a label that is zapped at the moment is not reported as missing.
program_labels labels_of(const robot &r) {
    program_labels out;
    const uint8_t *p = r.program.data();
    // The smaller of the two sizes bounds the walk, so a program_size larger than the buffer does
    // not stretch it.
    int n = std::min(int(r.program.size()), r.program_size);
    for (int pos = first_command(p, n); pos != no_command; pos = next_command(p, n, pos)) {
        int number = command_number(p, pos);
        if ((number != cmd_label && number != cmd_zapped_label) || !command_well_formed(p, n, pos))
            continue;
        int argument = first_argument(pos);
        if (!argument_is_string(p, argument)) continue;
        std::string name = text_of(p, argument);
        for (char &c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        out.names.insert(name);
    }
    return out;
}

// The robot is borrowed from the world. Its labels are worked out once, when the reach is built,
// so that each send checked against it does not walk its program again.
struct robot_ref {
    const robot *r;
    program_labels labels;
};

// What a robot's sends may reach: the robots of its board (every board for
// the global robot, which runs wherever the player is) and their sensors.
struct reach {
    std::vector<robot_ref> robots;
    std::vector<std::string> sensor_names;
    const char *scope; // "this board" or "any board"
};

// Appends to what is already there, so calling it for several boards widens the reach. Slots are
// numbered from 1, and both the count and the vector's size bound the loop; null and unused slots
// are passed over.
void add_board(reach &into, const board &b) {
    for (int i = 1; i <= b.robot_count && i < int(b.robots.size()); i++)
        if (b.robots[i] && b.robots[i]->in_use) into.robots.push_back({b.robots[i], labels_of(*b.robots[i])});
    for (int i = 1; i <= b.sensor_count && i < int(b.sensors.size()); i++)
        if (b.sensors[i] && b.sensors[i]->in_use)
            into.sensor_names.push_back(fixed_text(b.sensors[i]->name, sizeof b.sensors[i]->name));
}

// Lints one robot's program: run() walks the commands, command() picks out the arguments worth
// checking, and the check_ methods send their findings through report(). It is built as an
// aggregate, so the order of the fields must match the initialisers in lint_world and
// lint_program. The world, reach, robot and output list are references and must outlive it.
struct robot_lint {
    const world &w;
    const reach &targets;
    const robot &self;
    program_labels own;
    // The template for each finding: board and robot are filled in beforehand, and report() copies
    // it and sets the line and message.
    lint_finding where;
    std::vector<lint_finding> &out;
    std::set<std::string> counters_reported;
    // A program on its own: which robots it will talk to is not known.
    bool alone = false;

    void report(int line, const std::string &message) {
        lint_finding f = where;
        f.line = line;
        f.message = message;
        out.push_back(std::move(f));
    }

    void check_own_label(int line, const char *word, const std::string &label) {
        if (unchecked_label(label) || own.has(label)) return;
        report(line, std::string(word) + " " + quoted(label) + ": this robot has no label " + quoted(label));
    }

    // Looks at every robot the name matches, since several may share one, and is satisfied when
    // any of them has the label. With two robots "guard" of which one has "open", sending "open"
    // to "guard" reports nothing.
    void check_send(int line, const std::string &name, const std::string &label) {
        if (alone) return;
        if (name.find('&') != std::string::npos || name.find('(') != std::string::npos) return;
        // A label made up at run time cannot be looked up, but the robot's name still is, so a
        // send to a missing robot is reported even then.
        bool check_label = label.find('&') == std::string::npos && label.find('(') == std::string::npos;
        std::string what = "send " + quoted(name) + " " + quoted(label) + ": ";
        bool to_all = same_name(name, "all");
        bool named = false, labelled = false;
        auto consider = [&](const robot &r, const program_labels &labels) {
            if (!to_all && !same_name(fixed_text(r.name, sizeof r.name), name)) return;
            named = true;
            // A subroutine return needs no label of the robot's own.
            if (labels.has(label) || same_name(label, "#return") || same_name(label, "#top"))
                labelled = true;
        };
        // The global robot is not part of any board's list, so it is considered here for every
        // send. When it is the one being linted, its labels are already in own.
        if (w.world_robot.in_use) consider(w.world_robot, &self == &w.world_robot ? own : labels_of(w.world_robot));
        for (const robot_ref &ref : targets.robots) consider(*ref.r, ref.labels);
        if (!named) {
            if (to_all) return;
            // Sensors are consulted only when no robot has the name.
            for (const std::string &sensor : targets.sensor_names)
                if (same_name(sensor, name)) return; // sensors take commands, not labels
            report(line, what + "no robot named " + quoted(name) + " on " + targets.scope);
            return;
        }
        if (check_label && !labelled)
            report(line, what + (to_all ? "no robot on " + std::string(targets.scope) + " has a label "
                                        : "robot " + quoted(name) + " has no label ") +
                             quoted(label));
    }

    void check_counter(int line, const std::string &name) {
        if (name.empty() || name[0] == '$') return;
        for (char c : name)
            if (c == '&' || c == '(' || c == ' ') return;
        const char *near = lint_near_engine_name(name.c_str());
        if (!near) return;
        std::string key;
        for (char c : name) key.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        // Each name is reported once per robot, whatever its case: "Foo" and "FOO" share one key.
        if (!counters_reported.insert(key).second) return;
        report(line, "counter " + quoted(name) + " is one letter away from the built-in " + quoted(near) +
                         " (a typo?)");
    }

    // Walks the command's type list in step with its encoded arguments. Fillers and command words
    // take a place in the list but no bytes in the program, so offset moves only for real
    // arguments and the indexes used below count those alone.
    void command(int line, const uint8_t *p, int pos) {
        int number = command_number(p, pos);
        const command_def &def = command_info(number);
        bool is_if = std::string(def.word) == "if";
        // The encoded arguments with their types, and whether an "else" came before.
        struct arg {
            uint32_t type;
            int offset;
            bool after_else;
        };
        std::vector<arg> args;
        int offset = first_argument(pos);
        bool after_else = false;
        for (int t = 0; t < def.type_count; t++) {
            uint32_t type = def.types[t];
            if (is_filler_type(type)) {
                // The mark stays set until the next real argument takes it. For the types number,
                // else, string, argument 0 is unmarked and argument 1 is marked.
                after_else = after_else || filler_of(type) == f_else;
                continue;
            }
            if (is_command_word_type(type)) continue;
            args.push_back({type, offset, after_else});
            after_else = false;
            offset = next_argument(p, offset);
        }
        // False when there is no such argument or it is not stored as a string; text is then left
        // as it was, so use it only after a true result.
        auto str = [&](size_t i, std::string &text) {
            if (i >= args.size() || !argument_is_string(p, args[i].offset)) return false;
            text = text_of(p, args[i].offset);
            return true;
        };
        std::string a, b;
        switch (number) {
        case cmd_goto:
        case cmd_zap:
        case cmd_restore:
            if (str(0, a)) check_own_label(line, def.word, a);
            break;
        case 104:
            if (str(0, a)) check_own_label(line, "?", a);
            break;
        case 105:
            if (str(1, a)) check_own_label(line, "?", a);
            break;
        case cmd_send:
            if (str(0, a) && str(1, b)) check_send(line, a, b);
            break;
        default:
            // The label of an "if" is its last argument, however many the condition takes before
            // it.
            if (is_if && !args.empty() && str(args.size() - 1, a)) check_own_label(line, "if", a);
            for (size_t i = 0; i < args.size(); i++)
                if (args[i].after_else && args[i].type == type_str && str(i, a))
                    check_own_label(line, def.word, a);
        }

        // Counter names: the first argument of the commands that change a
        // counter, and any number-taking argument written as a name.
        static constexpr int changes_counter[] = {10, 11, 12, 13, 14, 15, 16, 17, 27, 28,
                                                  95, 96, 97, 217, 218, 219};
        for (int n : changes_counter)
            if (number == n && str(0, a)) check_counter(line, a);
        if (number == 238 && str(1, a)) check_counter(line, a);
        // A type that allows a string among other kinds, but is not purely a string, holds a
        // counter name when a string is stored there. A name already met through the list above is
        // not reported twice, thanks to counters_reported.
        for (size_t i = 0; i < args.size(); i++)
            if (args[i].type != type_str && (args[i].type & type_str) && str(i, a)) check_counter(line, a);
    }

    // Each command counts as one line of the program's text, so line advances together with pos.
    // The first damaged command ends the walk, as nothing after it can be located reliably.
    void run() {
        const uint8_t *p = self.program.data();
        int n = std::min(int(self.program.size()), self.program_size);
        // Returns before the first command's byte at position 1 is looked at.
        if (program_is_empty(n)) return;
        int line = 1;
        int pos = 1;
        for (;;) {
            if (p[pos] == program_end_marker) return;
            if (!command_well_formed(p, n, pos)) {
                report(line, "the program is damaged here (offset " + std::to_string(pos) +
                                 "); the robot stops at this line");
                return;
            }
            command(line, p, pos);
            int next = next_command(p, n, pos);
            if (next == no_command) {
                // next_command gives no_command at a proper end as well as at damage, so the byte
                // after this command decides. A command takes its length byte, that many bytes and
                // one more: at position 1 with length 3, the next would start at 1 + 3 + 2 = 6.
                int after = pos + p[pos] + 2;
                if (p[after] != program_end_marker)
                    report(line + 1, "the program is damaged here (offset " + std::to_string(after) +
                                         "); the robot stops at this line");
                return;
            }
            pos = next;
            line++;
        }
    }
};

} // namespace

void lint_world(const world &w, std::vector<lint_finding> &out) {
    lint_world_links(w, out);
    if (w.world_robot.in_use) {
        // The global robot is checked against the robots and sensors of all boards together, so a
        // name found on any one of them is enough.
        reach everywhere{{}, {}, "any board"};
        for (const board *b : w.boards)
            if (b) add_board(everywhere, *b);
        lint_finding where{-1, "", 0, fixed_text(w.world_robot.name, sizeof w.world_robot.name), 0, ""};
        robot_lint lint{w, everywhere, w.world_robot, labels_of(w.world_robot), where, out, {}};
        lint.run();
    }
    for (size_t number = 0; number < w.boards.size(); number++) {
        const board *b = w.boards[number];
        // Must come before lint_board_links, which uses the board without a null test.
        if (!b) continue;
        lint_board_links(w, int(number), out);
        // Built afresh for each board, so a robot on another board does not satisfy a send made
        // here.
        reach here{{}, {}, "this board"};
        add_board(here, *b);
        for (int i = 1; i <= b->robot_count && i < int(b->robots.size()); i++) {
            const robot *r = b->robots[i];
            if (!r || !r->in_use) continue;
            lint_finding where{int(number), fixed_text(b->name, sizeof b->name), i,
                               fixed_text(r->name, sizeof r->name), 0, ""};
            robot_lint lint{w, here, *r, labels_of(*r), where, out, {}};
            lint.run();
        }
    }
}

void lint_program(const robot &r, std::vector<lint_finding> &out) {
    // An empty world and reach only fill the references. Just check_send reads them, and it
    // returns at once because alone is true.
    world none{};
    reach nobody{{}, {}, "this board"};
    lint_finding where{-1, "", 0, fixed_text(r.name, sizeof r.name), 0, ""};
    robot_lint lint{none, nobody, r, labels_of(r), where, out, {}, true};
    lint.run();
}

std::string lint_finding_text(const lint_finding &f) {
    std::string out;
    // Tested before the board, because findings about links belong to no robot and have no program
    // line to print.
    if (f.robot < 0) {
        out = f.board < 0 ? "world" : "board " + std::to_string(f.board) + " " + quoted(f.board_name);
        if (f.x >= 0) out += ", cell (" + std::to_string(f.x) + ", " + std::to_string(f.y) + ")";
        return out + ": " + f.message;
    }
    if (f.board < 0)
        out = "global robot " + quoted(f.robot_name);
    else
        out = "board " + std::to_string(f.board) + " " + quoted(f.board_name) + ", robot " +
              std::to_string(f.robot) + " " + quoted(f.robot_name);
    return out + ", line " + std::to_string(f.line) + ": " + f.message;
}

} // namespace vtl
