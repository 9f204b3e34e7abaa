#!/usr/bin/env python3
"""Writes src/locale_table.generated.cpp: every locale of glibc's locale sources by name,
with the Style that its LC_NUMERIC (decimal_point, thousands_sep, grouping)
makes. `copy` directives are followed and <Uxxxx> names resolved. A locale is
every source file with an LC_NUMERIC section but `i18n`, the base the others
copy from; `POSIX` is kept as another name of `C`. (The characters a Style
refuses come from generate_refused_characters.py.)

Usage:
  python3 generators/generate_locale_tables.py [--locales DIR] [--check]
  python3 generators/generate_locale_tables.py --locales DIR --output FILE --namespace NS

Without --check, writes the file next to this script; with it, writes
nothing and exits with status 1 when the committed file differs from what
the data makes now. With --output, writes the table of the locales of DIR
into FILE in namespace NS (inside grouping::detail), for tests of locales
made for them.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHAR_MAX = 127


class LocaleSources:
    def __init__(self, directory):
        self.directory = directory
        self.cache = {}

    def names(self):
        result = []
        for name in sorted(os.listdir(self.directory)):
            if name == "i18n" or not os.path.isfile(os.path.join(self.directory, name)):
                continue
            if self.section(name) is not None:
                result.append(name)
        return result

    def section(self, name):
        """The LC_NUMERIC lines of `name`, comments and continuations removed."""
        if name not in self.cache:
            self.cache[name] = self._read_section(name)
        return self.cache[name]

    def _read_section(self, name):
        with open(os.path.join(self.directory, name), encoding="utf-8") as f:
            text = f.read()
        escape, comment = "\\", "#"
        lines = []
        pending = ""
        for raw in text.split("\n"):
            match = re.match(r"^\s*(escape_char|comment_char)\s+(\S)\s*$", raw)
            if match:
                if match.group(1) == "escape_char":
                    escape = match.group(2)
                else:
                    comment = match.group(2)
                continue
            if raw.lstrip().startswith(comment):
                continue
            if raw.endswith(escape) and not raw.endswith(escape * 2):
                pending += raw[:-1]
                continue
            lines.append(strip_comment(pending + raw, comment, escape))
            pending = ""
        inside = None
        for line in lines:
            words = line.split()
            if not words:
                continue
            if inside is None:
                if words == ["LC_NUMERIC"]:
                    inside = []
            elif words[:2] == ["END", "LC_NUMERIC"]:
                return [(keyword_value(l), escape) for l in inside]
            else:
                inside.append(line.strip())
        return None

    def numeric(self, name, seen=()):
        """decimal_point, thousands_sep (strings) and grouping (list of int)."""
        if name in seen:
            raise ValueError("copy cycle through " + name)
        section = self.section(name)
        if section is None:
            raise ValueError(name + " has no LC_NUMERIC")
        values = {}
        for (keyword, value), escape in section:
            if keyword == "copy":
                values.update(self.numeric(parse_string(value, escape), seen + (name,)))
            elif keyword in ("decimal_point", "thousands_sep"):
                values[keyword] = parse_string(value, escape)
            elif keyword == "grouping":
                values[keyword] = [int(v) for v in value.split(";")]
            else:
                raise ValueError("%s: unknown LC_NUMERIC keyword %s" % (name, keyword))
        return values


def strip_comment(line, comment, escape):
    """The line up to a comment character outside a string."""
    quoted = False
    i = 0
    while i < len(line):
        c = line[i]
        if c == escape:
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif c == comment and not quoted:
            return line[:i]
        i += 1
    return line


def keyword_value(line):
    parts = line.split(None, 1)
    return parts[0], parts[1].strip() if len(parts) > 1 else ""


def parse_string(value, escape):
    if len(value) < 2 or value[0] != '"' or value[-1] != '"':
        raise ValueError("not a string: " + value)
    body = value[1:-1]
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == escape:
            out.append(body[i + 1])
            i += 2
        elif c == "<":
            end = body.index(">", i)
            symbol = body[i + 1 : end]
            if not re.fullmatch(r"U[0-9A-Fa-f]{4,8}", symbol):
                raise ValueError("unknown symbol <%s>" % symbol)
            out.append(chr(int(symbol[1:], 16)))
            i = end + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def normal_grouping(sizes):
    """localedef's reading of a source's `grouping`: sizes from the right,
    the last one repeating. A 0 or -1 (or CHAR_MAX and more) ends grouping
    there: the digits past the sizes before it form one group, so `3;0`, which
    localedef stores as {3, -1}, is 1000,000 as `3;-1` is. In front, it groups
    nothing (`0;0`, `-1`). Returns (sizes, repeats), nothing grouped as
    ([], False)."""
    result = []
    repeats = True
    for size in sizes:
        if size <= 0 or size >= CHAR_MAX:
            repeats = False
            break
        result.append(size)
    if not result:
        return [], False
    while repeats and len(result) >= 2 and result[-1] == result[-2]:
        result.pop()
    return result, repeats


def cpp_string(text):
    out = ""
    for byte in text.encode("utf-8"):
        if 0x20 <= byte < 0x7F and chr(byte) not in '"\\':
            out += chr(byte)
        else:
            out += "\\x%02x" % byte
    return '"' + out + '"'


def style_of(values):
    """The Style's constructor arguments for one LC_NUMERIC."""
    point = values["decimal_point"]
    separator = values["thousands_sep"]
    sizes, repeats = normal_grouping(values["grouping"])
    if not separator or not sizes:
        # Nothing is grouped: printf writes no separator. The style still
        # holds one, since every style does, the locale's own where it has
        # one; it is not the convention's, and groups() says so.
        if not separator or separator == point:
            separator = "," if point != "," else "."
        return (separator, point, "Pattern::kNone")
    if sizes == [3] and repeats:
        return (separator, point, "Pattern::kThousands")
    if sizes == [3, 2] and repeats:
        return (separator, point, "Pattern::kIndian")
    items = [str(s) for s in sizes] + ([] if repeats else ["-1"])
    return (separator, point, "Grouping{%s}" % ", ".join(items))


def locale_table(sources, namespace="grouping::detail"):
    names = sources.names()
    entries = {name: style_of(sources.numeric(name)) for name in names}
    if "C" in entries:
        entries["POSIX"] = entries["C"]
    styles = sorted(set(entries.values()))
    width = max(len(name) for name in entries) + 1
    lines = [
        "// Generated from glibc's locale sources; do not edit. Regenerate with:",
        "//   python3 generators/generate_locale_tables.py",
        '#include "locale_table.hpp"',
        "",
        "namespace %s {" % namespace,
        "",
        "// constexpr: made and checked by the compiler, never at start-up.",
        "constexpr Style kLocaleStyles[] = {",
    ]
    for separator, point, grouping in styles:
        lines.append("    Style{%s, %s, %s}," % (cpp_string(separator), cpp_string(point), grouping))
    lines += [
        "};",
        "",
        "static_assert(kLocaleNameSize >= %d);" % width,
        "",
        "constexpr LocaleEntry kLocales[] = {",
    ]
    for name in sorted(entries):
        lines.append('    {"%s", %d},' % (name, styles.index(entries[name])))
    lines += [
        "};",
        "constexpr std::size_t kLocaleCount = sizeof kLocales / sizeof kLocales[0];",
        "",
        "}  // namespace %s" % namespace,
        "",
    ]
    return "\n".join(lines), len(entries), width


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--locales", default="/usr/share/i18n/locales")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--output")
    parser.add_argument("--namespace", default="")
    args = parser.parse_args()

    if args.output:
        namespace = "grouping::detail" + ("::" + args.namespace if args.namespace else "")
        table, count, _ = locale_table(LocaleSources(args.locales), namespace)
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(table)
        return 0
    table, count, _ = locale_table(LocaleSources(args.locales))
    outputs = {"src/locale_table.generated.cpp": table}
    stale = []
    for name, text in outputs.items():
        path = os.path.join(HERE, "..", name)
        if args.check:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("out of date with the data, rerun generate_locale_tables.py: " + ", ".join(stale),
              file=sys.stderr)
        return 1
    print("%d locale names" % count, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
