#!/usr/bin/env python3
"""Checks every `#include "..."` under src/ against the layering table of docs/architecture.md
and against the including library's link dependencies (src/*/CMakeLists.txt). Prints one line
per broken rule and ends with status 1 when there is any."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_rows(spec):
    """'1–3, 10' -> {1, 2, 3, 10}; '—' -> set()."""
    rows = set()
    for part in spec.replace('–', '-').split(','):
        part = part.strip()
        if not part or part == '—':
            continue
        if '-' in part:
            first, last = part.split('-')
            rows.update(range(int(first), int(last) + 1))
        else:
            rows.add(int(part))
    return rows


def read_table():
    """library -> (row number or None, folder, rows it may use)."""
    libraries = {}
    with open(os.path.join(root, 'docs/architecture.md'), encoding='utf-8') as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if len(cells) != 5 or not re.fullmatch(r'\d+|—', cells[0]):
                continue
            number = None if cells[0] == '—' else int(cells[0])
            libraries[cells[1]] = (number, cells[2], parse_rows(cells[4]))
    return libraries


def read_link_dependencies(folders):
    """library -> the libraries its CMakeLists.txt links directly."""
    links = {}
    for library, folder in folders.items():
        path = os.path.join(root, folder, 'CMakeLists.txt')
        with open(path, encoding='utf-8') as f:
            text = f.read()
        deps = set()
        for match in re.finditer(r'vb_add_library\(\s*(\w+)([^)]*)\)', text):
            deps.update(re.findall(r'\w+', match.group(2).replace('DEPS', '')))
        for match in re.finditer(r'target_link_libraries\(\s*(\w+)\s+(?:PUBLIC|PRIVATE)?([^)]*)\)', text):
            if match.group(1) == library:
                deps.update(re.findall(r'[\w:]+', match.group(2)))
        links[library] = deps
    return links


def closure(library, links):
    seen, stack = set(), [library]
    while stack:
        for dep in links.get(stack.pop(), ()):
            if dep not in seen:
                seen.add(dep)
                stack.append(dep)
    return seen


def main():
    table = read_table()
    by_number = {number: name for name, (number, _, _) in table.items() if number is not None}
    folders = {name: folder for name, (_, folder, _) in table.items()}
    by_folder = {folder[len('src/'):]: name for name, folder in folders.items()}
    links = read_link_dependencies(folders)
    problems = []
    on_disk = {d for d in os.listdir(os.path.join(root, 'src')) if os.path.isdir(os.path.join(root, 'src', d))}
    for missing in sorted(on_disk - set(by_folder)):
        problems.append(f'src/{missing}: a folder of no row of the layering table')
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for folder, library in sorted(by_folder.items()):
        number, _, allowed = table[library]
        linked = closure(library, links)
        for dirpath, _, files in os.walk(os.path.join(root, 'src', folder)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                relative = os.path.relpath(path, root)
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                for header in include.findall(text):
                    target = by_folder.get(header.split('/')[0])
                    if target is None or target == library:
                        continue
                    target_number = table[target][0]
                    if target_number not in allowed:
                        rule = f'row {number} ({library}) may use rows {table_text(allowed)}' if number else \
                            f'{library} may use rows {table_text(allowed)}'
                        problems.append(f'{relative}: includes "{header}" of row {target_number} ({target}); {rule}')
                    elif target not in linked:
                        problems.append(f'{relative}: includes "{header}" of {target}, which {library} does not link '
                                        f'(add it to the DEPS in {folders[library]}/CMakeLists.txt)')
    for problem in problems:
        print(problem)
    if problems:
        print(f'layering: {len(problems)} broken rules (docs/architecture.md)')
        return 1
    print('layering: every include keeps to docs/architecture.md')
    return 0


def table_text(rows):
    if not rows:
        return 'none'
    ordered, parts, start = sorted(rows), [], None
    for i, row in enumerate(ordered):
        if start is None:
            start = row
        if i + 1 == len(ordered) or ordered[i + 1] != row + 1:
            parts.append(str(start) if start == row else f'{start}–{row}')
            start = None
    return ', '.join(parts)


if __name__ == '__main__':
    sys.exit(main())
