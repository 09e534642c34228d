#!/usr/bin/env python3
"""Types a command line into an interactive bash on a pseudo-terminal, with
bash-completion loaded as a user's shell has it, presses TAB once, and
prints what readline made of it: "line: " and the edited line, then each
word bash listed (sorted), one a line. With 'then', types that after the
TAB, prints the line so made and presses Enter: the command tester is then
a function that prints its argument, "ran: " and the argument, or what bash
said instead of running it.

Usage: press_tab.py FOLDER XDG_DATA_DIRS INPUTRC 'typed text' ['then']
"""
import os
import pty
import re
import select
import sys
import time

MARK = b"@@LINE["


class Terminal:
    """What bash writes, taken up to a wanted text at a time."""

    def __init__(self, fd):
        self.fd = fd
        self.pending = b""

    def read_until(self, wanted, seconds=10.0):
        end = time.monotonic() + seconds
        while wanted not in self.pending:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                sys.exit("no answer from bash; it said:\n" + self.pending.decode("latin-1"))
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit("bash ended; it said:\n" + self.pending.decode("latin-1"))
            self.pending += chunk
        at = self.pending.index(wanted) + len(wanted)
        got, self.pending = self.pending[:at], self.pending[at:]
        return got


def main():
    folder, data_dirs, inputrc, typed = sys.argv[1:5]
    then = sys.argv[5] if len(sys.argv) > 5 else None
    environment = {
        "PATH": os.environ["PATH"], "HOME": folder, "TERM": "dumb", "LC_ALL": "C",
        "XDG_DATA_DIRS": data_dirs, "INPUTRC": inputrc, "PS1": "$ ",
    }
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], environment)
    setup = (
        "source /usr/share/bash-completion/bash_completion\n"
        "bind -x '\"\\C-x\\C-p\": printf \"\\n@@LINE[%s]@@\\n\" \"$READLINE_LINE\"'\n"
        "tester() { printf '@@RAN[%s]@@\\n' \"$*\"; }\n"
        "echo @@REA''DY@@\n"
    )
    terminal = Terminal(fd)
    os.write(fd, setup.encode())
    terminal.read_until(b"@@READY@@")
    terminal.read_until(b"$ ")
    # TAB, then the key that prints the line: readline takes them in order.
    os.write(fd, typed.encode("latin-1") + b"\t" + (then or "").encode("latin-1") + b"\x18\x10")
    said = terminal.read_until(b"]@@")
    ran = None
    if then is not None:
        # Enter, then a mark that shows up whether the line ran or not.
        os.write(fd, b"\necho @@DO''NE@@\n")
        ran = terminal.read_until(b"@@DONE@@").decode("latin-1")
    os.write(fd, b"\x15exit\n")
    os.close(fd)
    os.waitpid(pid, 0)
    said = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x07|\r", b"", said).decode("latin-1")
    before, _, after = said.rpartition(MARK.decode())
    line = after[: after.index("]@@")]
    print("line: " + line)
    if ran is not None:
        found = re.search(r"@@RAN\[(.*)\]@@", ran)
        complaint = re.search(r"bash: [^\r\n]*", ran)
        print("ran: " + (found.group(1) if found else complaint.group(0) if complaint else "nothing"))
        return
    # Listed words stand alone on lines between the typed text and the
    # prompt that bash draws again under them.
    listed = [w for w in before.split("\n")[1:] if w and not w.startswith("$ ")]
    for word in sorted(listed):
        print(word)


main()
