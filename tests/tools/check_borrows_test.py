#!/usr/bin/env python3
"""tools/check_borrows.py on small C++ files: each form that keeps a borrow alive while a call
runs is reported on the line marked `// held`, and the forms that read first pass. Exit status 0
when every case behaves so."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tools/check_borrows.py")

# Borrows alive while a call runs; the line of the finding ends with `// held`.
HELD = {
    "argument of a call": """
void f(Shared& s) {
  use(s->borrow()->flag);  // held
}""",
    "operand beside a call": """
void f(Shared& s) {
  const bool started = s->borrow()->flag && start_level(s);  // held
}""",
    "condition beside a call": """
void f(Shared& s) {
  if (s->borrow()->flag && start_level(s)) {  // held
    return;
  }
}""",
    "brace initialiser": """
void f(Cell& cell) {
  Foo foo{cell.borrow()->x, call(cell)};  // held
}""",
    "returned brace initialiser": """
Foo f(Cell& cell) {
  return {cell.borrow()->x,  // held
          call(cell)};
}""",
    "argument of a member call on the value": """
void f(Shared& s) {
  const auto name = s->borrow()->names.at(index_of(s));  // held
}""",
    "shared and exclusive in one expression": """
void f(Shared& s) {
  const bool same = s->borrow()->x == s->borrow_exclusive()->y;  // held
}""",
    "guard across a call": """
void f(Cell& cell) {
  auto g = cell.borrow();
  const int x = g->x;
  call_that_may_borrow(cell, x);  // held
}""",
    "exclusive guard across a call": """
void f(Program& program) {
  {
    const Settings::Exclusive values = program.settings->borrow_exclusive();
    values->mode = 2;
    log_line(*program.log, "mode chosen");  // held
  }
}""",
    "guard handing its record to a call": """
void f(Program& program) {
  const auto settings = program.settings->borrow();
  write_settings_file(*settings, program.path);  // held
}""",
    "guard read through a function": """
float f(Audio& audio) {
  const SharedSettings::Shared settings = audio.settings->borrow();
  return usable_volume(settings->volume);  // held
}""",
    "guard in direct initialisation": """
void f(Cell& cell) {
  auto g(cell.borrow());
  if (g->x) {
    start_level(cell);  // held
  }
}""",
    "after a raw string over lines": """
const char* kShader = R"(
  uniform float "x";
)";
void f(Shared& s) {
  use(s->borrow()->flag);  // held
}""",
    "guard across a lambda's call": """
template <class Edit>
void edit_settings(Menu& menu, Edit edit) {
  const SharedSettings::Exclusive settings = menu.settings->borrow_exclusive();
  edit(*settings);  // held
}""",
}

# Forms that end the borrow before any call.
SOUND = {
    "read into a local first": """
void f(Shared& s) {
  const bool flag = s->borrow()->flag;
  if (flag) start_level(s);
}""",
    "borrow alone in a condition": """
void f(Shared& s) {
  if (s->borrow()->flag) start_level(s);
  while (s->borrow()->count > 0) step(s);
}""",
    "guard in a block of its own": """
void f(Cell& cell) {
  int x = 0, y = 0;
  {
    const auto g = cell.borrow();
    x = g->x;
    y = g->y;
  }
  call_that_may_borrow(cell, x, y);
}""",
    "guard filling a plain record": """
Plan f(Cell& cell) {
  Plan plan;
  {
    const auto values = cell.borrow();
    plan.size = PixelSize{values->width, values->height};
    plan.fullscreen = values->fullscreen && !values->name.empty();
  }
  check_display(cell);
  return plan;
}""",
    "member call on the value": """
void f(Shared& s) {
  const bool unnamed = s->borrow()->name.empty();
  const auto count = static_cast<int>(s->borrow()->names.size());
  report(unnamed, count);
}""",
    "short exclusive writes": """
void f(Shared& s, std::uint32_t map) {
  s->borrow_exclusive()->last_map = map;
  *s->borrow_exclusive() = Settings{};
  start_level(s);
}""",
    "copy of the record": """
void f(Shared& s) {
  const Settings copy = *s->borrow();
  draw(copy);
}""",
    "borrow in a lambda's body": """
void f(Shared& s) {
  const auto flag = [&] { return s->borrow()->flag; };
  run(flag);
  later([&](int k) {
    const int x = s->borrow()->x;
    use(x, k);
  });
}""",
    "borrow after an if with a call in its condition": """
void f(Shared& s) {
  if (ready(s)) position = s->borrow()->position;
  for (int k = 0; k < count(s); ++k) total += s->borrow()->x;
}""",
    "words in comments and strings": """
void f(Shared& s) {
  // s->borrow() && start_level(s) would break the rule
  log_line("s->borrow()->flag && start_level(s)");
  log_line(R"(quoted "use(s->borrow()->flag)" text)");
}""",
}


def run_checker(snippet):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "snippet.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(snippet)
        result = subprocess.run([sys.executable, CHECKER, path], capture_output=True, text=True, timeout=60)
    return result


class CheckBorrowsTest(unittest.TestCase):
    def test_borrows_alive_across_a_call_are_reported_on_their_line(self):
        for name, snippet in HELD.items():
            with self.subTest(name):
                result = run_checker(snippet)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                held_line = next(n for n, line in enumerate(snippet.split("\n"), 1) if line.endswith("// held"))
                lines = [line for line in result.stdout.splitlines() if line]
                self.assertEqual(len(lines), 1, result.stdout)
                self.assertIn(f"snippet.cpp:{held_line}: ", lines[0])

    def test_borrows_ended_before_each_call_pass(self):
        for name, snippet in SOUND.items():
            with self.subTest(name):
                result = run_checker(snippet)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
