#!/usr/bin/env python3
"""Runs the display tests once; reruns only those that failed by the leak checker's known crash.

Usage: display_tests.py SUMMARY_FILE -- CTEST_COMMAND...

LeakSanitizer's tracer now and then crashes with signal 11 at exit while Mesa's rasterizer
threads wind down, after every check of the test has passed. A test that failed that way, and
only that way, is run again (two more runs at most). Any other failure ends the run at once: a
timing fault must not pass on a second try.

The command (a ctest command line, behind whatever wraps it, e.g. xvfb-run) is run as given with
--output-junit added; the reruns add --rerun-failed. SUMMARY_FILE gets the line
"display tests: F tests failed out of T" and one line "rerun: NAME (REASON)" per test run again.

A test fails unless ctest reports it run and passed: one it did not run (its program missing, a
required file missing, or the test skipped itself) fails too, since a display test that cannot
run here proves nothing. A test the project disabled is left out of the count, as ctest leaves it.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

TRACER_CRASH = "leak checker's tracer crashed at exit"
MAX_RERUNS = 2


def is_tracer_crash(output):
    """The test's checks all passed, then the leak checker's tracer died of signal 11."""
    return ("Tracer caught signal 11" in output
            and "LeakSanitizer has encountered a fatal error" in output
            and "[  PASSED  ]" in output
            and "[  FAILED  ]" not in output)


def results(junit_path):
    """(names of the tests counted, {failed test name: (how it failed, its output)}, names of the
    disabled tests) from ctest's JUnit file, where "run" is the status of a test that passed."""
    names, failed, disabled = [], {}, []
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        name, status = case.get("name"), case.get("status")
        if status == "disabled":
            disabled.append(name)
            continue
        names.append(name)
        if status == "run":
            continue
        out = case.find("system-out")
        output = (out.text or "") if out is not None else ""
        skipped = case.find("skipped")
        if status == "fail":
            how = "failed"
        elif status == "notrun":
            how = "not run (%s)" % (skipped.get("message") if skipped is not None else "no reason given")
        else:
            how = "ended with status %s" % status
        failed[name] = (how, output)
    return names, failed, disabled


def run(command, junit_path, rerun):
    extra = ["--output-junit", junit_path] + (["--rerun-failed"] if rerun else [])
    sys.stdout.flush()
    status = subprocess.call(command + extra)
    if not os.path.exists(junit_path):
        sys.exit("display tests: ctest wrote no results (status %d)" % status)
    return results(junit_path)


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        sys.exit(__doc__)
    summary_path, command = argv[1], argv[3:]
    with tempfile.TemporaryDirectory() as scratch:
        junit = os.path.join(scratch, "results.xml")
        names, failed, disabled = run(command, junit, rerun=False)
        reruns = []  # (name, reason of its first failure)
        for attempt in range(MAX_RERUNS + 1):
            others = sorted(name for name, (how, output) in failed.items()
                            if how != "failed" or not is_tracer_crash(output))
            if others or not failed or attempt == MAX_RERUNS:
                break
            crashed = sorted(failed)
            reruns += [(name, TRACER_CRASH) for name in crashed if name not in dict(reruns)]
            print("== display tests run again (%s): %s" % (TRACER_CRASH, ", ".join(crashed)))
            os.remove(junit)
            _, failed, _ = run(command, junit, rerun=True)
    with open(summary_path, "w") as summary:
        summary.write("display tests: %d tests failed out of %d\n" % (len(failed), len(names)))
        for name, reason in reruns:
            summary.write("rerun: %s (%s)\n" % (name, reason))
    for name in sorted(failed):
        how, output = failed[name]
        if how == "failed" and is_tracer_crash(output):
            how = TRACER_CRASH + " on every run"
        print("display test %s: %s" % (name, how))
    for name in sorted(disabled):
        print("display test %s: disabled, not counted" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
