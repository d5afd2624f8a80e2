#!/usr/bin/env python3
"""Finds borrows of a shared record (`borrow()`, `borrow_exclusive()`) that are alive while code
runs that may borrow the same record again under src/. A borrow taken in an expression lives
until its full expression ends (the whole statement, or the condition of an if, while or
switch); a guard held in a named variable lives until its block ends. When a call made in that
time reaches code that borrows the record (a level start writes the settings), the program ends
with a broken borrow rule. So, while a borrow is alive, the only calls allowed are the member
calls on what it reads (`s->borrow()->name.empty()`). Read what is needed into locals first:
`const bool flag = s->borrow()->flag;`, or a guard in a block of its own that only copies
fields. Prints one line per finding and ends with status 1 when there is any.

Usage: check_borrows.py [file ...]  (default: every .h and .cpp below src/)"""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BORROW = re.compile(r'(?:\.|->)\s*(borrow(?:_exclusive)?)\s*\(\s*\)')
# Words before '(' that do not make a call.
NOT_CALLS = {'if', 'while', 'switch', 'for', 'return', 'sizeof', 'alignof', 'alignas', 'decltype', 'noexcept',
             'static_assert', 'catch', 'constexpr', 'co_return', 'co_await', 'co_yield', 'throw', 'case', 'else',
             'do', 'and', 'or', 'not', 'int', 'float', 'double', 'bool', 'char', 'unsigned', 'signed', 'long',
             'short', 'void', 'auto', 'borrow'}
CASTS = {'static_cast', 'const_cast', 'reinterpret_cast', 'dynamic_cast', 'bit_cast'}
# Words after which a full expression starts: the condition of `if constexpr (...)` and the like.
CONDITIONS = {'if', 'while', 'switch', 'for', 'constexpr'}
BLOCK_WORDS = {'else', 'do', 'try', 'const', 'noexcept', 'override', 'final', 'mutable'}
CLASS_HEADS = {'struct', 'class', 'union', 'enum', 'namespace', 'public', 'private', 'protected'}
OPEN = {'(': ')', '[': ']', '{': '}'}
CLOSE = {')': '(', ']': '[', '}': '{'}
WORD = re.compile(r'[A-Za-z_]\w*')


def strip_comments_and_strings(text):
    """The text with comments, preprocessor lines, string and character literals blanked (offsets
    kept)."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            while i < n and text[i] != '\n':
                out[i] = ' '
                i += 2 if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n' else 1
            continue
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out[i] = ' '
                i += 1
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if text[k] != '\n':
                    out[k] = ' '
            i = end
        elif c == '"' and i > 0 and text[i - 1] == 'R':
            # A raw string: R"delimiter( ... )delimiter" with quotes and lines inside.
            opening = text.find('(', i)
            closing = ')' + text[i + 1:opening] + '"'
            k = text.find(closing, opening)
            k = n if k < 0 else k + len(closing) - 1
            for m in range(i + 1, k):
                if text[m] != '\n':
                    out[m] = ' '
            i = k + 1
        elif c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum()):  # 1'000 is a number
            k = i + 1
            while k < n and text[k] != c and text[k] != '\n':
                k += 2 if text[k] == '\\' else 1
            for m in range(i + 1, min(k, n)):
                if text[m] != '\n':
                    out[m] = ' '
            i = k + 1
        else:
            i += 1
    return ''.join(out)


def skip_space_back(code, i):
    while i >= 0 and code[i].isspace():
        i -= 1
    return i


def skip_space(code, i):
    while i < len(code) and code[i].isspace():
        i += 1
    return i


def word_before(code, i):
    """(word, start) of the identifier ending at or before `i` (spaces skipped), '' when none."""
    end = skip_space_back(code, i) + 1
    k = end - 1
    while k >= 0 and (code[k].isalnum() or code[k] == '_'):
        k -= 1
    return code[k + 1:end], k + 1


def matching(code, at, step):
    """The index of the bracket matching the one at `at`, looking forward (step 1) or back (step
    -1); past the end (len(code) or -1) when there is none."""
    depth = 0
    opens, closes = (OPEN, CLOSE) if step > 0 else (CLOSE, OPEN)
    i = at
    while 0 <= i < len(code):
        if code[i] in opens:
            depth += 1
        elif code[i] in closes:
            depth -= 1
            if depth == 0:
                return i
        i += step
    return i


def matching_back(code, close_at):
    return matching(code, close_at, -1)


def matching_forward(code, open_at):
    return matching(code, open_at, 1)


def brace_kind(code, at):
    """'init' for a brace initialiser, 'lambda' for a lambda's body, 'block' otherwise."""
    p = skip_space_back(code, at - 1)
    if p < 0:
        return 'block'
    c = code[p]
    if c == ']':
        return 'lambda'
    if c == ')':
        opening = matching_back(code, p)
        return 'lambda' if opening > 0 and code[skip_space_back(code, opening - 1)] == ']' else 'block'
    if c in '=,(<':
        return 'init'
    if c == '{':
        return 'init' if brace_kind(code, p) == 'init' else 'block'
    if c == '>':
        arrow = code[p - 1] == '-'
        return 'block' if arrow else 'init'
    if c.isalnum() or c == '_':
        word, start = word_before(code, p)
        if word == 'return':
            return 'init'
        if word in ('mutable', 'noexcept'):
            before = skip_space_back(code, start - 1)
            return brace_kind(code, before + 1) if before >= 0 and code[before] in ')]' else 'block'
        if word in BLOCK_WORDS:
            return 'block'
        previous, _ = word_before(code, start - 1)
        q = skip_space_back(code, start - 1)
        if previous in CLASS_HEADS or (q >= 1 and code[q - 1:q + 1] == '->'):
            return 'block'
        return 'init'
    return 'block'


def full_expression(code, at):
    """(start, end) of the full expression holding the position `at`."""
    i = at - 1
    start = 0
    while i >= 0:
        c = code[i]
        if c in ')]':
            opening = matching_back(code, i)
            if opening < 0:
                break
            if c == ')' and word_before(code, opening - 1)[0] in CONDITIONS:
                start = i + 1
                break
            i = opening - 1
            continue
        if c == '}':
            opening = matching_back(code, i)
            if opening < 0 or brace_kind(code, opening) == 'block':
                start = i + 1
                break
            i = opening - 1
            continue
        if c == '(' and word_before(code, i - 1)[0] in CONDITIONS:
            start = i + 1
            break
        if c == '{' and brace_kind(code, i) != 'init':
            start = i + 1
            break
        if c == ';':
            start = i + 1
            break
        i -= 1
    depth = 0
    end = len(code)
    for k in range(at, len(code)):
        c = code[k]
        if c in OPEN:
            depth += 1
        elif c in CLOSE:
            if depth == 0:
                end = k
                break
            depth -= 1
        elif c == ';' and depth == 0:
            end = k
            break
    return start, end


def member_chain_calls(code, at):
    """The '(' of every member call chained on the value read at `at` (just past a borrow or a
    guard's name): `->name.empty()` reads the record; the arguments are still checked."""
    calls = set()
    i = at
    while True:
        i = skip_space(code, i)
        if code.startswith('->', i) or (i < len(code) and code[i] == '.'):
            i = skip_space(code, i + (2 if code[i] == '-' else 1))
            m = WORD.match(code, i)
            if not m:
                break
            i = skip_space(code, m.end())
            if i < len(code) and code[i] == '(':
                calls.add(i)
                i = matching_forward(code, i) + 1
        elif i < len(code) and code[i] == '[':
            i = matching_forward(code, i) + 1
        else:
            break
    return calls


def calls_in(code, start, end):
    """(position of '(', name) of every call between start and end."""
    found = []
    for i in range(start, end):
        if code[i] != '(':
            continue
        p = skip_space_back(code, i - 1)
        if p < 0:
            continue
        c = code[p]
        if c.isalnum() or c == '_':
            word, _ = word_before(code, p)
            if word and not word[0].isdigit() and word not in NOT_CALLS and word not in CASTS:
                found.append((i, word))
        elif c == '>':
            opening = p - 1
            depth = 1
            while opening >= start and depth > 0:
                if code[opening] == '>':
                    depth += 1
                elif code[opening] == '<':
                    depth -= 1
                elif code[opening] in ';{}':
                    break
                opening -= 1
            if depth == 0:
                word, _ = word_before(code, opening)
                if word and word not in CASTS:
                    found.append((i, word))
        elif c in ')]}':
            found.append((i, ''))
    return found


def guard_name(code, start, borrow_end, end):
    """The name of the guard a declaration holds the borrow in (`auto g = s->borrow();`), or None."""
    if code[borrow_end:end].strip():
        after = code[borrow_end:end].strip()
        if after not in (')', '}'):
            return None
    statement = code[start:borrow_end]
    m = re.match(r'\s*(?:const\s+)?[\w:<>\s]+?[\s&]+(\w+)\s*(?:=|\(|\{)\s*[\w.\->\s]*(?:\.|->)\s*borrow(?:_exclusive)?'
                 r'\s*\(\s*\)\s*$', statement)
    if not m or m.group(1) == 'return':
        return None
    return m.group(1)


def describe(word):
    return f'the call of {word}' if word else 'a call'


def check(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    code = strip_comments_and_strings(text)
    findings = []

    def report(at, message):
        line = code.count('\n', 0, at) + 1
        findings.append(f'{os.path.relpath(path, root)}:{line}: {message}; read what is needed into locals first')

    for match in BORROW.finditer(code):
        start, end = full_expression(code, match.start())
        allowed = member_chain_calls(code, match.end())
        own = match.end() - 1
        while code[own] != '(':
            own -= 1
        allowed.add(own)
        name = guard_name(code, start, match.end(), end)
        if name is not None:
            # `auto g(s->borrow());` declares, it does not call g.
            allowed.add(code.rfind('(', start, match.start()))
        for at, word in calls_in(code, start, end):
            if at not in allowed:
                report(match.start(), f'a borrow is alive while {describe(word)} runs in the same expression')
                break
        if name is None:
            continue
        # The guard lives until the block around its declaration ends.
        block_end = len(code)
        i = start - 1
        while i >= 0:
            if code[i] == '}':
                i = matching_back(code, i) - 1
                continue
            if code[i] == '{' and brace_kind(code, i) != 'init':
                block_end = matching_forward(code, i)
                break
            i -= 1
        allowed = set()
        for use in re.finditer(r'\b' + re.escape(name) + r'\b', code[:block_end]):
            if use.start() > end:
                allowed |= member_chain_calls(code, use.end())
        for at, word in calls_in(code, end, block_end):
            if at not in allowed:
                report(at, f'the borrow held by {name} is alive while {describe(word)} runs')
    return findings


def main():
    paths = sys.argv[1:]
    if not paths:
        for folder, _, files in os.walk(os.path.join(root, 'src')):
            paths += [os.path.join(folder, f) for f in sorted(files) if f.endswith(('.h', '.cpp'))]
    findings = []
    for path in sorted(paths):
        if path.endswith('common/borrow_cell.h'):
            continue
        findings += check(path)
    for finding in findings:
        print(finding)
    if findings:
        return 1
    print('borrows: no borrow is alive across a call')
    return 0


if __name__ == '__main__':
    sys.exit(main())
