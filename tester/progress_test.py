#!/usr/bin/env python3
"""The running count on a real terminal (a pseudo-terminal of 40 columns):
no line written is wider than the terminal (or COLUMNS where set) allows,
and when the run ends no trace of the count stays on the screen.

Usage: progress_test.py TESTER
"""
import fcntl
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import termios

TOTAL = 3000


def make_batch(folder):
    for i in range(TOTAL):
        # Long names, one with a control byte and one with UTF-8 in it.
        name = "test_%05d_%s" % (i, "x" * 60)
        if i == 1:
            name = "test_00001_\x1b[2J_caf\u00e9_" + "\u20ac" * 30
        base = os.path.join(folder, name).encode()
        for extension, content in ((b".s", b""), (b".s.map", b"VALO\x07"), (b".tst", b"INT8,7")):
            with open(base + extension, "wb") as file:
                file.write(content)


def run_on_a_terminal(tester, folder, columns, environment):
    """Everything tester writes to a terminal of `columns` columns."""
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    env = {"PATH": os.environ["PATH"], "TERM": "xterm", "LC_ALL": "C"}
    env.update(environment)
    child = subprocess.Popen([tester, "%s!*!%s/run.log" % (folder, folder)], stdin=slave,
                             stdout=slave, stderr=slave, env=env, start_new_session=True)
    os.close(slave)
    said = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other end is closed
            break
        if not chunk:
            break
        said += chunk
    os.close(master)
    child.wait()
    return said


def widest_count(said):
    """The most columns a running count took (a stretch that starts with
    "[" between two line starts; a UTF-8 character takes one here)."""
    plain = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", said)
    counts = [s for s in re.split(rb"[\r\n]", plain) if s.startswith(b"[")]
    return max((len(s.decode("utf-8", "replace")) for s in counts), default=0)


def screen_of(said, columns):
    """The rows a terminal of `columns` shows."""
    rows, row, column = [[]], 0, 0
    for token in re.findall(rb"\x1b\[[0-9;?]*[A-Za-z]|[\xc0-\xff][\x80-\xbf]*|.", said, re.S):
        if token == b"\r":
            column = 0
        elif token == b"\n":
            row, column = row + 1, 0
        elif token == b"\x1b[K":
            del rows[row][column:]
        elif token.startswith(b"\x1b["):
            continue  # colours
        else:
            if column == columns:  # the terminal wraps
                row, column = row + 1, 0
            while len(rows) <= row:
                rows.append([])
            line = rows[row]
            line.extend([b" "] * (column - len(line)))
            line[column:column + 1] = [token]
            column += 1
        while len(rows) <= row:
            rows.append([])
    return [b"".join(r).decode("utf-8", "replace") for r in rows]


def main():
    tester = sys.argv[1]
    folder = tempfile.mkdtemp()
    failures = 0
    try:
        make_batch(folder)
        cases = [
            ("terminal_width", 40, {}, 39),
            ("columns_honoured", 40, {"COLUMNS": "30"}, 29),
            ("narrow_terminal", 12, {}, 11),
        ]
        for name, columns, environment, allowed in cases:
            said = run_on_a_terminal(tester, folder, columns, environment)
            shown, widest = screen_of(said, columns), widest_count(said)
            problems = []
            if b"/%d] " % TOTAL not in said:
                problems.append("no running count was drawn")
            if widest > allowed:
                problems.append("a line of %d columns was written" % widest)
            left = [r for r in shown if "/%d]" % TOTAL in r or r.startswith("[")]
            if left:
                problems.append("left on the screen: %r" % left)
            if "\x1b[2J".encode() in said:
                problems.append("a name's control byte reached the terminal")
            if problems:
                failures += 1
                print("FAIL %s: %s" % (name, "; ".join(problems)))
            os.remove(os.path.join(folder, "run.log"))
    finally:
        shutil.rmtree(folder)
    print("progress: %d passed, %d failed" % (len(cases) - failures, failures))
    sys.exit(1 if failures else 0)


main()
