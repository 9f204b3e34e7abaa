#!/usr/bin/env python3
"""Writes src/language_table.generated.cpp: every locale of CLDR by its BCP 47 tag, with
what Intl.NumberFormat takes from it, for StyleForLanguageTag.

From the JSON of CLDR's npm packages, cldr-numbers-full and cldr-core
(version 48.0.0, the CLDR of ICU 78):

- main/<tag>/numbers.json, every locale: its default numbering system, its
  minimum grouping digits, and for each numbering system it lists, the
  decimal, group and minus symbols and the standard decimal pattern, whose
  commas give the grouping. The packages are resolved: each locale holds
  what it inherits.
- supplemental/numberingSystems.json: the ten digits of each numeric system.
- supplemental/aliases.json: the old language, script, region and variant
  codes and their replacements (iw is he, DD is DE, polytoni is polyton).
- supplemental/likelySubtags.json and defaultContent.json: the script a
  language writes in a region where it is not the language's usual one
  (zh-TW is zh-Hant-TW), kept where CLDR has that locale, in the table or as
  the default content of its script's (zh-Hant-TW, of zh-Hant); and the
  likely region of a
  language, which chooses among the replacements of a region that split
  (SU is RU for ru, AM for hy).

Usage:
  npm install --prefix DIR cldr-numbers-full@48.0.0 cldr-core@48.0.0
  python3 generators/generate_language_table.py --cldr DIR/node_modules [--check]

Without --check, writes src/language_table.generated.cpp and
include/grouping/detail/numbering_systems.generated.hpp (the numeric systems'
digits, which Style checks); with it, writes nothing and exits with status 1
when a committed file differs from what the data makes now.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join("src", "language_table.generated.cpp")
SYSTEMS_OUTPUT = os.path.join("include", "grouping", "detail", "numbering_systems.generated.hpp")

# CLDR's root gives the Arabic-Indic systems symbols of their own, which any
# locale without its own takes for them (fr-u-nu-arab writes U+066C and
# U+066B). The JSON packages write out only the numbering systems that a
# locale names, and root names latn alone, so these come from root.xml.
ROOT_SYMBOLS = {
    "arab": {"decimal": "\u066b", "group": "\u066c", "minusSign": "\u061c-"},
    "arabext": {"decimal": "\u066b", "group": "\u066c", "minusSign": "\u200e-\u200e"},
}


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def grouping_of(pattern):
    """The Grouping of a decimal pattern's integer part: the digits after
    the last comma, then those between the last two, repeating."""
    integer = pattern.split(";")[0].split(".")[0]
    commas = [i for i, c in enumerate(integer) if c == ","]
    if not commas:
        return []
    primary = len(integer) - commas[-1] - 1
    secondary = commas[-1] - commas[-2] - 1 if len(commas) >= 2 else primary
    return [primary] if secondary == primary else [primary, secondary]


def grouping_argument(sizes):
    if sizes == [3]:
        return "Pattern::kThousands"
    if sizes == [3, 2]:
        return "Pattern::kIndian"
    if not sizes:
        return "Pattern::kNone"
    return "Grouping{%s}" % ", ".join(str(s) for s in sizes)


def cpp_string(text):
    out = ""
    for byte in text.encode("utf-8"):
        if 0x20 <= byte < 0x7F and chr(byte) not in '"\\?':
            out += chr(byte)
        else:
            out += "\\x%02x" % byte
    return '"' + out + '"'


def split_tag(tag):
    """(language, script, region, variants) of a canonical tag."""
    parts = tag.split("-")
    language, rest = parts[0], parts[1:]
    script = region = ""
    if rest and len(rest[0]) == 4 and rest[0].isalpha():
        script, rest = rest[0], rest[1:]
    if rest and (len(rest[0]) == 2 or (len(rest[0]) == 3 and rest[0].isdigit())):
        region, rest = rest[0], rest[1:]
    return language, script, region, rest


class Cldr:
    def __init__(self, directory):
        numbers = os.path.join(directory, "cldr-numbers-full", "main")
        core = os.path.join(directory, "cldr-core", "supplemental")
        self.version = read_json(os.path.join(directory, "cldr-numbers-full", "package.json"))["version"]
        self.systems = {
            name: system["_digits"]
            for name, system in read_json(os.path.join(core, "numberingSystems.json"))[
                "supplemental"]["numberingSystems"].items()
            if system["_type"] == "numeric"
        }
        self.locales = {}
        for tag in sorted(os.listdir(numbers)):
            data = read_json(os.path.join(numbers, tag, "numbers.json"))["main"][tag]["numbers"]
            symbols = {}
            for key, value in data.items():
                if key.startswith("symbols-numberSystem-"):
                    system = key[len("symbols-numberSystem-"):]
                    pattern = data["decimalFormats-numberSystem-" + system]["standard"]
                    symbols[system] = (value["group"], value["decimal"], grouping_of(pattern),
                                       value["minusSign"])
            self.locales[tag] = {
                "default": data["defaultNumberingSystem"],
                "min": int(data["minimumGroupingDigits"]),
                "symbols": symbols,
            }
        aliases = read_json(os.path.join(core, "aliases.json"))["supplemental"]["metadata"]["alias"]
        self.language_aliases = {k: v["_replacement"] for k, v in aliases["languageAlias"].items()}
        self.script_aliases = {k: v["_replacement"] for k, v in aliases["scriptAlias"].items()}
        self.region_aliases = {k: v["_replacement"].split() for k, v in aliases["territoryAlias"].items()}
        self.variant_aliases = {k: v["_replacement"] for k, v in aliases["variantAlias"].items()}
        self.likely = read_json(os.path.join(core, "likelySubtags.json"))["supplemental"]["likelySubtags"]
        self.default_content = set(
            read_json(os.path.join(directory, "cldr-core", "defaultContent.json"))["defaultContent"])

    def likely_subtags(self, language, region=""):
        found = (region and self.likely.get(language + "-" + region)) or self.likely.get(language)
        return split_tag(found) if found else None


def locale_rows(cldr):
    """Per locale, its numbering systems' symbols, the default first."""
    styles, minus_signs, rows = [], [], []

    def index(items, item):
        if item not in items:
            items.append(item)
        return items.index(item)

    system_names = sorted(cldr.systems)
    entries = []
    for tag, locale in cldr.locales.items():
        systems = [locale["default"]] + sorted(s for s in locale["symbols"] if s != locale["default"])
        first = len(rows)
        latn = None
        for system in systems:
            group, decimal, sizes, minus = locale["symbols"][system]
            style = (group, decimal, grouping_argument(sizes), locale["min"])
            row = (system_names.index(system), index(styles, style), index(minus_signs, minus))
            rows.append(row)
            if system == "latn":
                latn = len(rows) - 1
        entries.append((tag, first, len(systems), latn))
    return system_names, styles, minus_signs, rows, entries


def alias_rows(cldr):
    languages = {split_tag(tag)[0] for tag in cldr.locales}
    language_aliases = []
    for source, target in sorted(cldr.language_aliases.items()):
        parts = source.split("-")
        # A language, or a language and one variant ("art-lojban"): the other
        # keys are of tags that are not well-formed here (i-klingon, zh-min-nan)
        # or of sign languages CLDR has no numbers for.
        if parts[0] == "und" or len(parts) > 2:
            continue
        if len(parts) == 2 and not (5 <= len(parts[1]) <= 8):
            continue
        if parts[0] not in languages and split_tag(target)[0] not in languages:
            continue
        if "-x-" in target:
            target = target.split("-x-")[0]
        language_aliases.append((source, target))
    region_aliases = []
    region_choices = []
    for source, targets in sorted(cldr.region_aliases.items()):
        if not (len(source) == 2 and source.isalpha()) and not (len(source) == 3 and source.isdigit()):
            continue
        region_aliases.append((source, targets[0]))
        if len(targets) == 1:
            continue
        for language in sorted(languages):
            likely = cldr.likely_subtags(language)
            if likely and likely[2] in targets[1:]:
                region_choices.append((language, source, likely[2]))
    return language_aliases, region_aliases, sorted(region_choices)


def script_rows(cldr):
    """(language, region, script) where a tag without a script takes the
    script the language likely writes there, since CLDR has the locale of
    that language, script and region."""
    tags = set(cldr.locales)
    rows = []
    for key in sorted(cldr.likely):
        language, script, region, _ = split_tag(key)
        if not region or script or language == "und":
            continue
        likely = cldr.likely_subtags(language, region)
        usual = cldr.likely_subtags(language)
        if not likely or not usual or language + "-" + region in tags:
            continue
        # CLDR has that locale: in the table (sr-Cyrl-BA), or, for another
        # script than the usual one, as the default content of its script's
        # locale (zh-Hant-TW is zh-Hant).
        full = "%s-%s-%s" % (language, likely[1], region)
        if full in tags or (likely[1] != usual[1] and full in cldr.default_content):
            rows.append((language, region, likely[1]))
    for tag in tags:
        language, script, region, variants = split_tag(tag)
        if not script or not region or variants or language + "-" + region in tags:
            continue
        likely = cldr.likely_subtags(language, region)
        if likely and likely[1] == script:
            rows.append((language, region, script))
    return sorted(set(rows))


def numbering_systems_header(cldr):
    """CLDR's numeric numbering systems, for Style's check of its digits and
    for the -u-nu- extension."""
    names = sorted(cldr.systems)
    lines = [
        "// Generated from CLDR %s (the npm package cldr-core); do not edit." % cldr.version,
        "// Regenerate with generators/generate_language_table.py, as",
        "// src/language_table.generated.cpp says.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "",
        "namespace grouping::detail {",
        "",
        "struct NumberingSystem {",
        "  char name[9];",
        "  char32_t digits[10];  // 0 to 9",
        "};",
        "",
        "// CLDR's numeric numbering systems by name, with their digits 0 to 9.",
        "inline constexpr NumberingSystem kNumberingSystems[] = {",
    ]
    for name in names:
        digits = ", ".join("0x%04X" % ord(c) for c in cldr.systems[name])
        lines.append('    {"%s", {%s}},' % (name, digits))
    lines += [
        "};",
        "inline constexpr std::size_t kNumberingSystemCount = %d;" % len(names),
        "",
        "}  // namespace grouping::detail",
        "",
    ]
    return "\n".join(lines)


def language_table(cldr):
    system_names, styles, minus_signs, rows, entries = locale_rows(cldr)
    language_aliases, region_aliases, region_choices = alias_rows(cldr)
    scripts = script_rows(cldr)
    longest = max(len(tag) for tag in cldr.locales)
    lines = [
        "// Generated from CLDR %s (the npm packages cldr-numbers-full and" % cldr.version,
        "// cldr-core); do not edit. Regenerate with:",
        "//   npm install --prefix build/cldr-npm cldr-numbers-full@%s cldr-core@%s" % (cldr.version, cldr.version),
        "//   python3 generators/generate_language_table.py --cldr build/cldr-npm/node_modules",
        '#include "language_table.hpp"',
        "",
        "namespace grouping::detail {",
        "",
        "static_assert(kLanguageTagSize > %d);" % longest,
        "",
        "// As node's process.versions.cldr names it.",
        'constexpr char kCldrVersion[] = "%s";' % ".".join(cldr.version.split(".")[:2]),
        "",
        "// constexpr: made and checked by the compiler, never at start-up.",
        "constexpr Style kLanguageStyles[] = {",
    ]
    for group, decimal, grouping, minimum in styles:
        lines.append("    Style{%s, %s, %s, %d}," % (cpp_string(group), cpp_string(decimal), grouping, minimum))
    lines += ["};", "", "constexpr const char* kMinusSigns[] = {"]
    for minus in minus_signs:
        lines.append("    %s," % cpp_string(minus))
    lines += ["};", "", "// Each locale's numbering systems: its default first.",
              "constexpr LanguageSymbols kLanguageSymbols[] = {"]
    for system, style, minus in rows:
        lines.append("    {%d, %d, %d}," % (system, style, minus))
    lines += ["};", "", "constexpr LanguageEntry kLanguages[] = {"]
    for tag, first, count, latn in entries:
        lines.append('    {"%s", %d, %d, %d},' % (tag, first, count, latn - first))
    lines += [
        "};",
        "constexpr std::size_t kLanguageCount = %d;" % len(entries),
        "",
        "// Root's symbols for systems that a locale does not name itself.",
        "constexpr RootSymbols kRootSymbols[] = {",
    ]
    for name in sorted(ROOT_SYMBOLS):
        symbols = ROOT_SYMBOLS[name]
        lines.append("    {%d, %s, %s, %s}," % (system_names.index(name), cpp_string(symbols["group"]),
                                                cpp_string(symbols["decimal"]),
                                                cpp_string(symbols["minusSign"])))
    lines += [
        "};",
        "constexpr std::size_t kRootSymbolCount = %d;" % len(ROOT_SYMBOLS),
        "",
        "// Old language codes and what they are now; a variant in the old one",
        "// goes with it.",
        "constexpr TagAlias kLanguageAliases[] = {",
    ]
    for source, target in language_aliases:
        lines.append('    {"%s", "%s"},' % (source, target))
    lines += ["};", "constexpr std::size_t kLanguageAliasCount = %d;" % len(language_aliases), "",
              "// Old region codes and the first of what they are now.",
              "constexpr TagAlias kRegionAliases[] = {"]
    for source, target in region_aliases:
        lines.append('    {"%s", "%s"},' % (source, target))
    lines += ["};", "constexpr std::size_t kRegionAliasCount = %d;" % len(region_aliases), "",
              "// A language's likely region where an old region became several and",
              "// it is not the first of them.",
              "constexpr RegionChoice kRegionChoices[] = {"]
    for language, source, target in region_choices:
        lines.append('    {"%s", "%s", "%s"},' % (language, source, target))
    lines += ["};", "constexpr std::size_t kRegionChoiceCount = %d;" % len(region_choices), "",
              "constexpr TagAlias kScriptAliases[] = {"]
    for source, target in sorted(cldr.script_aliases.items()):
        lines.append('    {"%s", "%s"},' % (source, target))
    lines += ["};", "constexpr std::size_t kScriptAliasCount = %d;" % len(cldr.script_aliases), "",
              "constexpr TagAlias kVariantAliases[] = {"]
    for source, target in sorted(cldr.variant_aliases.items()):
        lines.append('    {"%s", "%s"},' % (source, target))
    lines += ["};", "constexpr std::size_t kVariantAliasCount = %d;" % len(cldr.variant_aliases), "",
              "// The script a language likely writes in a region, where CLDR has the",
              "// locale of that language, script and region (zh-TW is zh-Hant-TW).",
              "constexpr LikelyScript kLikelyScripts[] = {"]
    for language, region, script in scripts:
        lines.append('    {"%s", "%s", "%s"},' % (language, region, script))
    lines += ["};", "constexpr std::size_t kLikelyScriptCount = %d;" % len(scripts), "",
              "}  // namespace grouping::detail", ""]
    return "\n".join(lines), len(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cldr", required=True,
                        help="the node_modules folder holding cldr-numbers-full and cldr-core")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    cldr = Cldr(args.cldr)
    text, count = language_table(cldr)
    for output, content in ((OUTPUT, text), (SYSTEMS_OUTPUT, numbering_systems_header(cldr))):
        path = os.path.join(HERE, "..", output)
        if args.check:
            with open(path, encoding="utf-8") as f:
                if f.read() != content:
                    print("%s is out of date with the data, rerun generate_language_table.py" % output,
                          file=sys.stderr)
                    return 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
    print("%d locales" % count, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
