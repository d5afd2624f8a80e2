#!/usr/bin/env python3
"""Compiler launcher of a layered library (cmake/layered_libraries.cmake):
    check_includes.py --root <folder of the libraries> --library <name> --allow <folder>... -- <compile command>
Runs the compile, then reads the headers the compiler read (its dependency file). The object
fails when any of them lies in a library folder that is not allowed, or when a file includes a
header in another library's detail/ folder. A failed object is removed, so the next build
checks it again."""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?[ \t]*([<"])([^>"\n]+)[>"]', re.M)


def option_values(command, flags):
    """The values of the given options, in order, written as '-I dir' or '-Idir'."""
    values = []
    for i, arg in enumerate(command):
        for flag in flags:
            if arg == flag and i + 1 < len(command):
                values.append(command[i + 1])
            elif arg.startswith(flag) and len(arg) > len(flag) and flag in ('-I', '-iquote', '-isystem', '-idirafter'):
                values.append(arg[len(flag):])
    return values


def read_depfile(path):
    """The files of a make rule written by the compiler: the source first, then its headers."""
    with open(path, encoding='utf-8') as f:
        text = f.read().replace('\\\n', ' ')
    rule = text.split('\n\n')[0]
    body = rule.split(': ', 1)[1] if ': ' in rule else ''
    words = re.findall(r'(?:\\.|[^\s\\])+', body)
    return [re.sub(r'\\(.)', r'\1', w).replace('$$', '$') for w in words]


def resolve(including, kind, name, quote_dirs, dirs):
    """The file an include directive names, searched the way the compiler searches."""
    search = ([os.path.dirname(including)] + quote_dirs if kind == '"' else []) + dirs
    for folder in search:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
    return None


def main(argv):
    sep = argv.index('--')
    options, command = argv[:sep], argv[sep + 1:]
    root, library, allowed = None, None, set()
    i = 0
    while i < len(options):
        if options[i] == '--root':
            root = os.path.realpath(options[i + 1])
        elif options[i] == '--library':
            library = options[i + 1]
        elif options[i] == '--allow':
            allowed.add(options[i + 1])
        i += 2
    status = subprocess.call(command)
    if status != 0:
        return status
    objects = option_values(command, ['-o'])
    depfiles = option_values(command, ['-MF'])
    if not depfiles:
        print(f'error: layering: {library}: the compile wrote no dependency file (-MF) to check', file=sys.stderr)
        return fail(objects)

    top = os.path.dirname(root)

    def shown(path):
        return os.path.relpath(path, top)

    def place(path):
        """(library folder, whether in a detail/ folder) of a file under the root, else None."""
        if not path.startswith(root + os.sep):
            return None
        parts = os.path.relpath(path, root).split(os.sep)
        return parts[0], 'detail' in parts[1:-1]

    files = read_depfile(depfiles[0])
    real = {os.path.realpath(f) for f in files}
    quote_dirs = option_values(command, ['-iquote'])
    dirs = option_values(command, ['-I']) + option_values(command, ['-isystem', '-idirafter'])
    problems, explained = [], set()
    rule = f'{library} may use {", ".join(sorted(allowed))}'
    for spelled in files:
        including = os.path.realpath(spelled)
        owner = place(including)
        if owner is None:
            continue
        with open(including, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for kind, name in INCLUDE.findall(text):
            found = resolve(spelled, kind, name, quote_dirs, dirs)
            if found is None or os.path.realpath(found) not in real:
                continue
            target = os.path.realpath(found)
            where = place(target)
            if where is None:
                continue
            if where[0] not in allowed:
                problems.append(f'{shown(including)} includes {shown(target)}; {rule}')
                explained.add(target)
            elif where[1] and where[0] != owner[0]:
                problems.append(f'{shown(including)} includes {shown(target)}, private to {where[0]} (a detail/ folder)')
    for target in sorted(real - explained):
        where = place(target)
        if where is not None and where[0] not in allowed:
            problems.append(f'the compile of {library} read {shown(target)}; {rule}')
    if problems:
        for problem in dict.fromkeys(problems):
            print(f'error: layering: {problem}', file=sys.stderr)
        return fail(objects)
    return 0


def fail(objects):
    for path in objects:
        if os.path.exists(path):
            os.remove(path)
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
