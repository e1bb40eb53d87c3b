#!/usr/bin/env python3
"""The test-name check: the test files of a folder are one program
(cmake/KvTargets.cmake), so a class, struct, enum or function that two of them
define under one name outside an anonymous namespace is one entity to the
linker. A function defined twice fails the link; a class defined twice does
not: its inline members and the templates it instantiates (a table's
std::vector<Case>, a fixture's methods) are merged silently, one file's
definition serving both. Prints each such name with its files and fails.
Checks the tree given as the first argument, or the tree the script is in."""
import collections
import os
import re
import sys

FOLDERS = ('platform numerics resources records store shell app data crossover baffle enclosure '
           'measurement system dsp room tools fuzz').split()
NOT_FUNCTIONS = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'TYPED_TEST_P', 'if', 'for', 'while',
                 'switch', 'catch', 'main', 'INSTANTIATE_TEST_SUITE_P'}


def strip(src):
    src = re.sub(r'//[^\n]*', '', src)
    src = re.sub(r'/\*.*?\*/', '', src, flags=re.S)
    src = re.sub(r'R"(\w*)\((.*?)\)\1"', '""', src, flags=re.S)
    src = re.sub(r'"(\\.|[^"\\\n])*"', '""', src)
    src = re.sub(r"'(\\.|[^'\\\n])*'", "''", src)
    return re.sub(r'^\s*#[^\n]*(\\\n[^\n]*)*', '', src, flags=re.M)


def definitions(path):
    """Names of classes and non-static functions defined in named namespaces."""
    text = strip(open(path, errors='replace').read())
    found, scopes, start = [], [], 0
    for m in re.finditer(r'[{};]', text):
        head = text[start:m.start()].strip()
        start = m.end()
        if m.group() == '}':
            if scopes:
                scopes.pop()
            continue
        if m.group() == ';':
            continue
        ns = re.search(r'\bnamespace\s*([\w:]*)\s*$', head)
        if ns:
            scopes.append('named' if ns.group(1) else 'anonymous')
            continue
        if all(s == 'named' for s in scopes) and not re.search(r'\bstatic\b', head):
            kind = re.search(r'\b(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?(?::[^{]*)?$', head)
            func = re.search(r'(\w+)\s*\([^;]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^{]*)?$', head)
            if kind:
                found.append(kind.group(1))
            elif func and func.group(1) not in NOT_FUNCTIONS and '=' not in head.split('(')[0]:
                found.append(func.group(1))
        scopes.append('block')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    clashes = 0
    for top in FOLDERS:
        for folder, _, files in sorted(os.walk(os.path.join(root, top))):
            if os.path.basename(folder) != 'tests':
                continue
            where = collections.defaultdict(list)
            for name in sorted(f for f in files if f.endswith('.cpp')):
                for entity in sorted(set(definitions(os.path.join(folder, name)))):
                    where[entity].append(name)
            for entity, names in sorted(where.items()):
                if len(names) > 1:
                    rel = os.path.relpath(folder, root)
                    print(f'{rel}: {entity} is defined outside an anonymous namespace in '
                          f'{", ".join(names)}', file=sys.stderr)
                    clashes += 1
    return 1 if clashes else 0


if __name__ == '__main__':
    sys.exit(main())
