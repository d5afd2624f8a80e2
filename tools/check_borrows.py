#!/usr/bin/env python3
"""Finds borrows of a shared record (`borrow()`, `borrow_exclusive()`) taken inside the argument
list of a call under src/. Such a borrow lives until the whole expression ends, so it is held
while the called function runs; when that function reaches code that borrows the same record
(a level start writes the settings), the program ends with a broken borrow rule. Read the value
into a local first. Conditions of if, while, switch and for are not calls and pass. Prints one
line per finding and ends with status 1 when there is any.

Usage: check_borrows.py [file ...]  (default: every .h and .cpp below src/)"""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BORROW = re.compile(r'(?:\.|->)\s*borrow(?:_exclusive)?\s*\(\s*\)')
NOT_CALLS = {'if', 'while', 'switch', 'for'}


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked (offsets kept)."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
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
        elif c in '"\'':
            k = i + 1
            while k < n and text[k] != c:
                k += 2 if text[k] == '\\' else 1
            for m in range(i + 1, min(k, n)):
                out[m] = ' '
            i = k + 1
        else:
            i += 1
    return ''.join(out)


def enclosing_call(code, at):
    """The word before the innermost '(' left open before `at` within its statement, or None
    when the borrow stands at statement level. '' for a '(' after no word (a cast, grouping)."""
    depth = 0
    i = at - 1
    while i >= 0:
        c = code[i]
        if c == ')':
            depth += 1
        elif c == '(':
            if depth == 0:
                k = i - 1
                while k >= 0 and code[k].isspace():
                    k -= 1
                end = k + 1
                while k >= 0 and (code[k].isalnum() or code[k] == '_'):
                    k -= 1
                return code[k + 1:end]
            depth -= 1
        elif c in ';{}' and depth == 0:
            return None
        i -= 1
    return None


def check(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    code = strip_comments_and_strings(text)
    findings = []
    for match in BORROW.finditer(code):
        word = enclosing_call(code, match.start())
        if word is None or word in NOT_CALLS:
            continue
        line = code.count('\n', 0, match.start()) + 1
        what = f'the call of {word}' if word else 'a parenthesised expression'
        findings.append(f'{os.path.relpath(path, root)}:{line}: a borrow inside {what} is held until it returns; '
                        'read the value into a local first')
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
    print('borrows: no borrow is held across a call')
    return 0


if __name__ == '__main__':
    sys.exit(main())
