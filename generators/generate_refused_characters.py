#!/usr/bin/env python3
"""Writes include/grouping/detail/refused_characters.generated.hpp: the code points that Style refuses as a
separator or a point because a reader would misread the number, as sorted
ranges with the reason, from the Unicode Character Database.

- A digit: general category Nd, the decimal digits of every script
  (1٠234 reads as more digits).
- A sign: Dash (PropList.txt); a character whose compatibility decomposition
  is '+', '-' or U+2212 MINUS SIGN (superscript, subscript, small and
  fullwidth forms); a character whose name ends in PLUS SIGN or MINUS SIGN
  (U+2212, U+00B1, U+02D7, U+2796, ...). 1−234 reads as a subtraction.
- Hides, joins or reorders digits: general categories Cf, Mn, Mc, Me, Zl,
  Zp; Default_Ignorable_Code_Point (DerivedCoreProperties.txt: shows
  nothing); Bidi_Class R and AL (extracted/DerivedBidiClass.txt, unassigned
  code points of right-to-left blocks included: 1א234 displays as 234א1);
  Grapheme_Cluster_Break Extend, SpacingMark and Prepend
  (auxiliary/GraphemeBreakProperty.txt: joined with the digit before or
  after into one character, the skin-tone modifiers among them).

A code point with several reasons gets the first of digit, sign, hides.
Where glibc's locale sources are there, every decimal_point and
thousands_sep of every locale must be accepted, or nothing is written.

Usage:
  python3 generators/generate_refused_characters.py [--ucd DIR] [--locales DIR] [--check]

DIR is an unpacked Unicode Character Database (Debian's unicode-data:
/usr/share/unicode). With --check, writes nothing and exits with status 1
when the committed file differs from what the data makes now.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join("..", "include", "grouping", "detail", "refused_characters.generated.hpp")
MAX_CODE = 0x10FFFF

HIDES_CATEGORIES = ("Cf", "Mn", "Mc", "Me", "Zl", "Zp")
RIGHT_TO_LEFT = ("R", "AL")
JOINING_BREAKS = ("Extend", "SpacingMark", "Prepend")
SIGNS = (0x2B, 0x2D, 0x2212)

# The reasons, in the order that decides between several; their C++ names.
REASONS = ("kDigit", "kSign", "kHidesJoinsOrReorders")


def data_lines(path):
    """(first, last, fields) of each data line of a UCD property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            codes = fields[0].split("..")
            yield int(codes[0], 16), int(codes[-1], 16), fields[1:]


def file_version(path):
    """The version that a UCD file's first line names: "# Name-15.0.0.txt"."""
    with open(path, encoding="utf-8") as f:
        match = re.match(r"#\s*\S+-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not match:
        raise ValueError(path + " names no Unicode version on its first line")
    return match.group(1)


class UnicodeData:
    """UnicodeData.txt: category, name and decomposition of each code point."""

    def __init__(self, path):
        self.category = {}
        self.name = {}
        self.decomposition = {}
        self.decimal_zeros = []
        first = None
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.split(";")
                code = int(fields[0], 16)
                if fields[1].endswith(", First>"):
                    first = code
                    continue
                start = first if fields[1].endswith(", Last>") else code
                first = None
                for c in range(start, code + 1):
                    self.category[c] = fields[2]
                self.name[code] = fields[1]
                if fields[2] == "Nd" and fields[6] == "0":
                    self.decimal_zeros.append(code)
                if fields[5]:
                    self.decomposition[code] = [
                        int(p, 16) for p in fields[5].split() if not p.startswith("<")
                    ]

    def compatibility_decomposition(self, code):
        if code not in self.decomposition:
            return [code]
        out = []
        for part in self.decomposition[code]:
            out += self.compatibility_decomposition(part)
        return out


def refused_reasons(ucd):
    """{code point: reason index} of every refused code point."""
    data = UnicodeData(os.path.join(ucd, "UnicodeData.txt"))
    reasons = {}

    def add(code, reason):
        reasons[code] = min(reasons.get(code, reason), reason)

    digit, sign, hides = range(len(REASONS))
    for code, category in data.category.items():
        if category == "Nd":
            add(code, digit)
        elif category in HIDES_CATEGORIES:
            add(code, hides)
    for code in data.name:
        name = data.name[code]
        if code not in SIGNS and (
            data.compatibility_decomposition(code) in ([s] for s in SIGNS)
            or name.endswith("PLUS SIGN")
            or name.endswith("MINUS SIGN")
        ):
            add(code, sign)
    for first, last, fields in data_lines(os.path.join(ucd, "PropList.txt")):
        if fields[0] == "Dash":
            for code in range(first, last + 1):
                add(code, sign)
    for first, last, fields in data_lines(os.path.join(ucd, "DerivedCoreProperties.txt")):
        if fields[0] == "Default_Ignorable_Code_Point":
            for code in range(first, last + 1):
                add(code, hides)
    bidi = os.path.join(ucd, "extracted", "DerivedBidiClass.txt")
    for first, last, fields in data_lines(bidi):
        if fields[0] in RIGHT_TO_LEFT:
            for code in range(first, last + 1):
                add(code, hides)
    # The defaults of unassigned code points come in @missing lines.
    with open(bidi, encoding="utf-8") as f:
        for line in f:
            match = re.match(r"#\s*@missing:\s*([0-9A-F]+)\.\.([0-9A-F]+);\s*(\w+)", line)
            if match and match.group(3) in ("Right_To_Left", "Arabic_Letter"):
                for code in range(int(match.group(1), 16), int(match.group(2), 16) + 1):
                    if code not in data.category:
                        add(code, hides)
    grapheme = os.path.join(ucd, "auxiliary", "GraphemeBreakProperty.txt")
    for first, last, fields in data_lines(grapheme):
        if fields[0] in JOINING_BREAKS:
            for code in range(first, last + 1):
                add(code, hides)
    # What Style refuses by its own rules needs no entry.
    for code in list(reasons):
        if code < 0x20 or 0x7F <= code <= 0x9F or code in (0x2B, 0x2D) or 0x30 <= code <= 0x39:
            del reasons[code]
        elif 0xD800 <= code <= 0xDFFF:
            del reasons[code]
    return reasons


def ucd_version(ucd):
    files = [
        "DerivedCoreProperties.txt",
        "PropList.txt",
        os.path.join("extracted", "DerivedBidiClass.txt"),
        os.path.join("auxiliary", "GraphemeBreakProperty.txt"),
    ]
    versions = {file_version(os.path.join(ucd, name)) for name in files}
    if len(versions) != 1:
        raise ValueError("the files of %s are of several versions: %s" % (ucd, sorted(versions)))
    return versions.pop()


def ranges_of(reasons):
    """Sorted [first, last, reason] ranges, neighbours of one reason merged."""
    ranges = []
    for code in sorted(reasons):
        reason = reasons[code]
        if ranges and ranges[-1][1] + 1 == code and ranges[-1][2] == reason:
            ranges[-1][1] = code
        else:
            ranges.append([code, code, reason])
    return ranges


def decimal_zeros(ucd):
    """The digit zero of each script's run of ten decimal digits (Nd)."""
    return sorted(UnicodeData(os.path.join(ucd, "UnicodeData.txt")).decimal_zeros)


def header(ranges, zeros, version):
    lines = [
        "// Generated by generate_refused_characters.py from the Unicode Character",
        "// Database %s; do not edit. Regenerate with" % version,
        "//   python3 generators/generate_refused_characters.py --ucd /usr/share/unicode",
        "// (Debian's unicode-data).",
        "//",
        "// The characters that a reader would misread in a number, as a separator",
        "// or a point: decimal digits of any script (Nd); dashes and the look-alikes",
        "// of '+' and '-' (Dash, compatibility forms of +, - and U+2212, characters",
        "// named a plus or minus sign); and what hides, joins or reorders digits:",
        "// categories Cf, Mn, Mc, Me, Zl, Zp, Default_Ignorable_Code_Point,",
        "// Bidi_Class R and AL, Grapheme_Cluster_Break Extend, SpacingMark and",
        "// Prepend.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "",
        "namespace grouping {",
        "namespace detail {",
        "",
        "enum class RefusedReason : unsigned char {",
        "  kNone,",
        "  kDigit,                 // a decimal digit of some script",
        "  kSign,                  // a dash or a look-alike of '+' or '-'",
        "  kHidesJoinsOrReorders,  // invisible, combining or right-to-left",
        "};",
        "",
        "struct RefusedRange {",
        "  char32_t first;",
        "  char32_t last;",
        "  RefusedReason reason;",
        "};",
        "",
        "inline constexpr char kUnicodeVersion[] = \"%s\";" % version,
        "",
        "inline constexpr RefusedRange kRefusedCharacters[%d] = {" % len(ranges),
    ]
    for first, last, reason in ranges:
        lines.append("    {0x%04X, 0x%04X, RefusedReason::%s}," % (first, last, REASONS[reason]))
    lines += [
        "};",
        "",
        "// The zero of every run of ten decimal digits (Nd): Unicode assigns them",
        "// 0 to 9 in order, in consecutive code points.",
        "inline constexpr char32_t kDecimalDigitZeros[%d] = {" % len(zeros),
    ]
    for i in range(0, len(zeros), 8):
        lines.append("    " + " ".join("0x%04X," % z for z in zeros[i:i + 8]))
    lines += [
        "};",
        "",
        "// Why `code` is refused, or kNone.",
        "constexpr RefusedReason RefusedReasonOf(char32_t code) noexcept {",
        "  std::size_t low = 0;",
        "  std::size_t high = sizeof kRefusedCharacters / sizeof kRefusedCharacters[0];",
        "  while (low < high) {",
        "    const std::size_t middle = low + (high - low) / 2;",
        "    if (code < kRefusedCharacters[middle].first) {",
        "      high = middle;",
        "    } else if (code > kRefusedCharacters[middle].last) {",
        "      low = middle + 1;",
        "    } else {",
        "      return kRefusedCharacters[middle].reason;",
        "    }",
        "  }",
        "  return RefusedReason::kNone;",
        "}",
        "",
        "}  // namespace detail",
        "}  // namespace grouping",
        "",
    ]
    return "\n".join(lines)


def check_locales(reasons, locales):
    """Every character of glibc's LC_NUMERIC sections stays accepted."""
    sys.path.insert(0, HERE)
    from generate_locale_tables import LocaleSources

    sources = LocaleSources(locales)
    refused = []
    for name in sources.names():
        values = sources.numeric(name)
        for keyword in ("decimal_point", "thousands_sep"):
            for character in values.get(keyword, ""):
                if ord(character) in reasons:
                    refused.append("%s %s U+%04X" % (name, keyword, ord(character)))
    return refused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--locales", default="/usr/share/i18n/locales")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    reasons = refused_reasons(args.ucd)
    if os.path.isdir(args.locales):
        refused = check_locales(reasons, args.locales)
        if refused:
            print("a locale uses a refused character: " + "; ".join(refused), file=sys.stderr)
            return 1
    ranges = ranges_of(reasons)
    text = header(ranges, decimal_zeros(args.ucd), ucd_version(args.ucd))
    path = os.path.join(HERE, OUTPUT)
    if args.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is out of date with %s: rerun generate_refused_characters.py"
                      % (OUTPUT, args.ucd), file=sys.stderr)
                return 1
    else:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print("%d code points in %d ranges, Unicode %s"
          % (len(reasons), len(ranges), ucd_version(args.ucd)), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
