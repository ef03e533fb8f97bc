#!/usr/bin/env python3
"""Writes an input script of random play for the soak: P on the title
screen, then walking, shooting, bombs and other keys in random order and
random holds, from a fixed seed, until CYCLES polls of play have passed (one
poll is one game cycle at vtl_speed=1). A `log` line marks every tenth of
the run so that memory samples can be matched to the cycle reached.

usage: soak_script.py CYCLES SEED > soak.txt"""
import random
import sys

ARROWS = ["up", "down", "left", "right"]
# Keys that play: no Escape (its question would wait), no F3/F4/Enter (the
# choosers and menus would take the keys that follow as typing).
OTHERS = ["delete", "insert", "a", "b", "e", "p", "space", "1", "kp5"]


def main():
    cycles, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = sys.stdout
    out.write("# random play for the soak: %d cycles, seed %d\n" % (cycles, seed))
    out.write("wait 10\ntap p\nwait 30\nlog cycle 0\n")
    done = 0
    next_mark = cycles // 10
    mark = 1
    while done < cycles:
        roll = rng.random()
        hold = rng.randint(1, 40)
        if roll < 0.55:
            key = rng.choice(ARROWS)
            out.write("press %s\nwait %d\nrelease %s\n" % (key, hold, key))
            done += hold + 2
        elif roll < 0.75:
            out.write("press space\ntap %s\nrelease space\n" % rng.choice(ARROWS))
            done += 4
        elif roll < 0.85:
            out.write("tap %s\n" % rng.choice(OTHERS))
            done += 2
        else:
            out.write("wait %d\n" % hold)
            done += hold
        while done >= next_mark and mark <= 10:
            out.write("log cycle %d\n" % done)
            mark += 1
            next_mark = cycles * mark // 10
    out.write("log end %d\nquit\n" % done)


if __name__ == "__main__":
    main()
