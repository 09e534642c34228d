#!/usr/bin/python3
"""Prints the version resource of a Windows program as Explorer's Properties
show it: the fixed file version, then every string, NAME=VALUE a line.

Usage: read_version_resource.py PROGRAM.exe
"""
import sys

import pefile


def main():
    program = pefile.PE(sys.argv[1])
    fixed = program.VS_FIXEDFILEINFO[0]
    print("FixedFileVersion=%d.%d.%d.%d" % (
        fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
        fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))
    for info in program.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            for name, value in sorted(table.entries.items()):
                print("%s=%s" % (name.decode(), value.decode()))


if __name__ == "__main__":
    main()
