#!/usr/bin/python3
"""Reads a JUnit XML file the way CI reporters do (junitparser) and prints
what they would show, one line per item, so a test can compare it.

Usage: read_junit.py FILE [REPORT-FOLDER]
With REPORT-FOLDER, a failure whose text equals the bytes of BASE.dif in that
folder is printed as "text = BASE.dif" instead of the text itself.
"""
import os
import sys

from junitparser import JUnitXml


def describe_text(text, base, folder):
    if folder:
        path = os.path.join(os.fsencode(folder), os.fsencode(base) + b".dif")
        if os.path.isfile(path):
            with open(path, "rb") as report:
                if report.read() == text.encode("utf-8"):
                    return "text = %s.dif" % base
    return "text %r" % text


def main():
    folder = sys.argv[2] if len(sys.argv) > 2 else None
    for suite in JUnitXml.fromfile(sys.argv[1]):
        print("suite %r tests=%d failures=%d errors=%d skipped=%d" % (
            suite.name, suite.tests, suite.failures, suite.errors, suite.skipped))
        print("suite has timestamp=%s hostname=%s time=%s" % (
            bool(suite.timestamp), bool(suite.hostname), suite.time >= 0))
        for case in suite:
            print("case %r classname=%r" % (case.name, case.classname))
            for result in case.result:
                print("  %s type=%r message=%r" % (
                    type(result).__name__.lower(), result.type, result.message))
                if type(result).__name__ == "Failure":
                    print("  " + describe_text(result.text, case.name, folder))
            if case.system_err:
                print("  system-err %r" % case.system_err)


if __name__ == "__main__":
    main()
