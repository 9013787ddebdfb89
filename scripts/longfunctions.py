#!/usr/bin/python3
"""Lists the functions whose bodies run longer than a limit (100 lines unless
told), longest first: lines from the opening brace to the closing one, the
file and line of the opening brace, and the head of the function.

    scripts/longfunctions.py [--limit N] [paths...]   (default: the tracked C++ files)

A brace counter over the source with comments, strings, character literals
and preprocessor lines blanked out: a brace block at file, namespace or class
level whose head ends in a parameter list (with qualifiers, a trailing return
type or a constructor's initializers after it) is a function; tables and
other initializers (a head ending in "=") are not. Lambdas count as part of
the function that holds them.
"""
import argparse
import re
import signal
import subprocess
import sys


def blank(text):
    """The text with comments, strings, character literals and preprocessor
    lines replaced by spaces (newlines kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A quote after a digit or letter is a digit separator (1'000), not a literal.
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n else ''))
            i = j + 1
        elif c == '#' and at_line_start:
            j = i
            while True:
                k = text.find('\n', j)
                k = n if k < 0 else k
                if k > 0 and text[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            out.append(re.sub(r'[^\n]', ' ', text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
            if c == '\n':
                at_line_start = True
                continue
        if c not in ' \t':
            at_line_start = False
    return ''.join(out)


SCOPE = re.compile(r'\b(namespace|class|struct|union|enum)\b[^()]*$|\bextern\s*$')
FUNCTION = re.compile(r'\)\s*(const|noexcept|override|final|mutable|->\s*[\w:<>,*&\s]+|\s)*$')
INITIALIZERS = re.compile(r'\)\s*:\s*[\w:]+\s*[({]')


def long_functions(path, limit):
    text = blank(open(path, encoding='utf-8', errors='replace').read())
    found = []
    stack = []  # (offset, kind, head)
    for m in re.finditer(r'[{}]', text):
        if m.group() == '{':
            head = re.split(r'[;{}]', text[max(0, m.start() - 2000):m.start()])[-1]
            if SCOPE.search(head):
                kind = 'scope'
            elif re.search(r'=\s*$', head):
                kind = 'data'
            elif FUNCTION.search(head) or INITIALIZERS.search(head):
                kind = 'function'
            else:
                kind = 'other'
            stack.append((m.start(), kind, ' '.join(head.split())))
            continue
        if not stack:
            continue
        start, kind, head = stack.pop()
        if kind != 'function' or any(k != 'scope' for _, k, _ in stack):
            continue
        first = text.count('\n', 0, start) + 1
        last = text.count('\n', 0, m.start()) + 1
        if last - first + 1 > limit:
            found.append((last - first + 1, path, first, head[-100:]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--limit', type=int, default=100)
    parser.add_argument('paths', nargs='*')
    args = parser.parse_args()
    paths = args.paths or subprocess.run(['git', 'ls-files', '*.cpp', '*.h'], capture_output=True, text=True,
                                         check=True).stdout.split()
    found = []
    for path in paths:
        found += long_functions(path, args.limit)
    for lines, path, line, head in sorted(found, key=lambda f: (-f[0], f[1])):
        print(f'{lines:5d}  {path}:{line}  {head}')
    return 0


if __name__ == '__main__':
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    sys.exit(main())
