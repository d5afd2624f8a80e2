#!/usr/bin/env python3
"""tools/display_tests.py on a small CTest project whose tests fail in chosen ways.

A test that passes its checks and then loses the leak checker's tracer is run again; a test
that fails its checks is not, even when a second run would pass. A test that ctest did not run
counts as failed; one the project disabled is not counted. Exit status 0 when every case behaves
so.
"""

import os
import subprocess
import sys
import tempfile
import unittest

RUNNER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tools/display_tests.py")

# One fake test: KIND decides how each of its runs ends; every run adds a line to COUNT_FILE.
FAKE_TEST = r'''#!/bin/sh
kind=$1 count_file=$2
echo run >> "$count_file"
runs=$(wc -l < "$count_file")
passed() { echo '[==========] 1 test from 1 test suite ran.'; echo '[  PASSED  ] 1 test.'; }
tracer_crash() {
  echo 'Tracer caught signal 11: addr=0x0 pc=0x7f0000001000 sp=0x7f0000002000'
  echo '==4242==LeakSanitizer has encountered a fatal error.'
  exit 1
}
case $kind in
  passes) passed ;;
  crash_once) passed; [ "$runs" -eq 1 ] && tracer_crash ;;
  crash_always) passed; tracer_crash ;;
  # A check that fails on the first run only, as a timing fault would.
  fail_once) if [ "$runs" -eq 1 ]; then echo '[  FAILED  ] Fake.Test'; exit 1; fi; passed ;;
  # A failed check, then the tracer's crash as well.
  fail_and_crash) echo '[  FAILED  ] Fake.Test'; tracer_crash ;;
  # GoogleTest's skip, which ctest reports as not run (the project's tests match its line).
  skips) echo '[  SKIPPED ] Fake.Test'; echo '[  PASSED  ] 0 tests.' ;;
esac
exit 0
'''


# Kinds of test that ctest does not run, with the properties that make it so: the fake test
# runs unless its command is replaced.
NOT_RUN = {
    "missing_program": {"command": "no_such_program"},
    "missing_file": {"properties": "REQUIRED_FILES no_such_file"},
    "skips": {},
}
DISABLED = {"disabled": {"properties": "DISABLED TRUE"}}


class Project:
    """A configured CTest project with one fake test per kind, all labelled as display tests."""

    def __init__(self, root, kinds):
        self.root = root
        with open(os.path.join(root, "fake_test.sh"), "w") as script:
            script.write(FAKE_TEST)
        lines = ["cmake_minimum_required(VERSION 3.20)", "project(fake NONE)", "enable_testing()"]
        for kind in kinds:
            setup = {**NOT_RUN, **DISABLED}.get(kind, {})
            command = setup.get("command", 'sh "%s/fake_test.sh" %s "%s/%s.count"' % (root, kind, root, kind))
            lines.append("add_test(NAME %s COMMAND %s)" % (kind, command))
            lines.append('set_tests_properties(%s PROPERTIES LABELS fake_display_tests SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]" %s)'
                         % (kind, setup.get("properties", "")))
        with open(os.path.join(root, "CMakeLists.txt"), "w") as cmake_lists:
            cmake_lists.write("\n".join(lines) + "\n")
        subprocess.run(["cmake", "-S", root, "-B", os.path.join(root, "build")], check=True, stdout=subprocess.DEVNULL)

    def run(self):
        """The runner's exit status, its output and the summary file's lines."""
        summary = os.path.join(self.root, "summary")
        done = subprocess.run([sys.executable, RUNNER, summary, "--", "ctest", "--test-dir", os.path.join(self.root, "build"),
                               "-L", "_display_tests$", "--output-on-failure"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        with open(summary) as lines:
            return done.returncode, done.stdout, lines.read().splitlines()

    def runs(self, kind):
        path = os.path.join(self.root, kind + ".count")
        if not os.path.exists(path):
            return 0
        with open(path) as lines:
            return len(lines.readlines())


class DisplayTestReruns(unittest.TestCase):
    def project(self, *kinds):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        return Project(scratch.name, kinds)

    def test_a_tracer_crash_after_passed_checks_is_run_again_and_named(self):
        project = self.project("passes", "crash_once")
        status, output, summary = project.run()
        self.assertEqual(status, 0, output)
        self.assertEqual(project.runs("crash_once"), 2)
        self.assertEqual(project.runs("passes"), 1)
        self.assertEqual(summary, ["display tests: 0 tests failed out of 2",
                                   "rerun: crash_once (leak checker's tracer crashed at exit)"])

    def test_a_failed_check_fails_at_once_though_a_second_run_would_pass(self):
        project = self.project("passes", "fail_once", "crash_once")
        status, output, summary = project.run()
        self.assertEqual(status, 1, output)
        self.assertEqual(project.runs("fail_once"), 1)
        self.assertEqual(project.runs("crash_once"), 1)
        self.assertEqual(summary, ["display tests: 2 tests failed out of 3"])
        self.assertIn("display test fail_once: failed", output)

    def test_a_failed_check_with_the_tracer_crash_is_no_tracer_crash(self):
        project = self.project("fail_and_crash")
        status, output, summary = project.run()
        self.assertEqual(status, 1, output)
        self.assertEqual(project.runs("fail_and_crash"), 1)
        self.assertEqual(summary, ["display tests: 1 tests failed out of 1"])

    def test_a_tracer_crash_on_every_run_fails_after_three_runs(self):
        project = self.project("crash_always")
        status, output, summary = project.run()
        self.assertEqual(status, 1, output)
        self.assertEqual(project.runs("crash_always"), 3)
        self.assertEqual(summary, ["display tests: 1 tests failed out of 1",
                                   "rerun: crash_always (leak checker's tracer crashed at exit)"])
        self.assertIn("crash_always: leak checker's tracer crashed at exit on every run", output)

    def test_a_test_not_run_fails_and_is_not_run_again(self):
        for kind in NOT_RUN:
            with self.subTest(kind):
                project = self.project("passes", kind)
                status, output, summary = project.run()
                self.assertEqual(status, 1, output)
                self.assertEqual(summary, ["display tests: 1 tests failed out of 2"])
                self.assertIn("display test %s: not run (" % kind, output)
                self.assertEqual(project.runs(kind), 1 if kind == "skips" else 0)
                self.assertEqual(project.runs("passes"), 1)

    def test_a_disabled_test_is_not_counted(self):
        project = self.project("passes", "disabled")
        status, output, summary = project.run()
        self.assertEqual(status, 0, output)
        self.assertEqual(summary, ["display tests: 0 tests failed out of 1"])
        self.assertIn("display test disabled: disabled, not counted", output)
        self.assertEqual(project.runs("disabled"), 0)

    def test_all_passing_runs_each_once(self):
        project = self.project("passes")
        status, output, summary = project.run()
        self.assertEqual(status, 0, output)
        self.assertEqual(project.runs("passes"), 1)
        self.assertEqual(summary, ["display tests: 0 tests failed out of 1"])


if __name__ == "__main__":
    unittest.main()
