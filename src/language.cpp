// StyleForLanguageTag: a BCP 47 tag checked for form as Unicode's locale
// identifiers have it (UTS #35), its old codes replaced, then looked up in
// CLDR's table, dropping subtags from the end until a locale is found, as
// Intl.NumberFormat looks up ICU's data.
#include "grouping/language.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "language_table.hpp"

namespace grouping {
namespace detail {
namespace {

constexpr bool IsAlpha(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr char Lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char Upper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool AllOf(std::string_view text, bool (*test)(char)) noexcept {
  return std::all_of(text.begin(), text.end(), test);
}
bool IsAlnum(char c) noexcept { return IsAlpha(c) || IsDigit(c); }
bool IsAlphaText(std::string_view text) noexcept {
  return AllOf(text, [](char c) { return IsAlpha(c); });
}
bool IsDigitText(std::string_view text) noexcept {
  return AllOf(text, [](char c) { return IsDigit(c); });
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// -1, 0 or 1 as `a`, lowered, sorts before, with or after `b`.
int CompareLowered(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Lower(a[i]);
    const char y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool IsLanguage(std::string_view s) noexcept {
  return IsAlphaText(s) &&
         ((s.size() >= 2 && s.size() <= 3) || (s.size() >= 5 && s.size() <= 8));
}
bool IsScript(std::string_view s) noexcept {
  return s.size() == 4 && IsAlphaText(s);
}
bool IsRegion(std::string_view s) noexcept {
  return (s.size() == 2 && IsAlphaText(s)) || (s.size() == 3 && IsDigitText(s));
}
bool IsVariant(std::string_view s) noexcept {
  return (s.size() >= 5 && s.size() <= 8) || (s.size() == 4 && IsDigit(s[0]));
}

// The subtags of a tag, one after another.
class Subtags {
 public:
  explicit Subtags(std::string_view text) noexcept : rest_(text) {}

  bool done() const noexcept { return at_end_; }
  // The next subtag, empty at the end.
  std::string_view Peek() const noexcept {
    if (at_end_) return {};
    return rest_.substr(0, rest_.find('-'));
  }
  void Next() noexcept {
    const std::size_t dash = rest_.find('-');
    if (dash == std::string_view::npos) {
      at_end_ = true;
      rest_ = {};
    } else {
      rest_.remove_prefix(dash + 1);
    }
  }

 private:
  std::string_view rest_;
  bool at_end_ = false;
};

// The language, script, region and variants of a language identifier, as
// they were written.
struct LanguageId {
  std::string_view language;
  std::string_view script;
  std::string_view region;
  std::string_view variants;  // "1996-fonipa", with its dashes
};

// A variant subtag that `variants` ("1996-fonipa") holds, in any case.
bool HasVariant(std::string_view variants, std::string_view variant) noexcept {
  for (Subtags each(variants); !variants.empty() && !each.done(); each.Next()) {
    if (EqualIgnoringCase(each.Peek(), variant)) return true;
  }
  return false;
}

// Reads language ["-" script] ["-" region] ("-" variant)* from `subtags`;
// false when it is not one, or repeats a variant.
bool ReadLanguageId(Subtags& subtags, std::string_view text,
                    LanguageId& id) noexcept {
  id.language = subtags.Peek();
  if (!IsLanguage(id.language)) return false;
  subtags.Next();
  if (IsScript(subtags.Peek())) {
    id.script = subtags.Peek();
    subtags.Next();
  }
  if (IsRegion(subtags.Peek())) {
    id.region = subtags.Peek();
    subtags.Next();
  }
  const char* first = nullptr;
  const char* last = nullptr;
  while (!subtags.done() && IsVariant(subtags.Peek())) {
    const std::string_view variant = subtags.Peek();
    if (first != nullptr &&
        HasVariant(
            std::string_view(first, static_cast<std::size_t>(last - first)),
            variant)) {
      return false;
    }
    if (first == nullptr) first = variant.data();
    last = variant.data() + variant.size();
    subtags.Next();
  }
  if (first != nullptr) {
    id.variants = text.substr(static_cast<std::size_t>(first - text.data()),
                              static_cast<std::size_t>(last - first));
  }
  return true;
}

bool IsLength(std::string_view s, std::size_t low, std::size_t high) noexcept {
  return s.size() >= low && s.size() <= high;
}

// The -u- extension's subtags: attributes, then keys with their types. Keeps
// the first "nu" key's type.
bool ReadUnicodeExtension(Subtags& subtags,
                          std::string_view& numbering) noexcept {
  bool any = false;
  bool in_nu = false;
  bool nu_seen = !numbering.empty();
  while (!subtags.done()) {
    const std::string_view s = subtags.Peek();
    if (s.size() == 2 && IsAlpha(s[1])) {  // a key
      in_nu = !nu_seen && EqualIgnoringCase(s, "nu");
      nu_seen = nu_seen || in_nu;
    } else if (IsLength(s, 3, 8)) {  // an attribute, or a key's type
      if (in_nu) {
        // A type of several subtags is no numbering system's name.
        numbering = numbering.empty() ? s : std::string_view("-");
      }
    } else {
      break;
    }
    any = true;
    subtags.Next();
  }
  return any;
}

// The -t- extension's subtags: a language identifier, then fields of a key
// (a letter and a digit) and one or more values.
bool ReadTransformedExtension(Subtags& subtags,
                              std::string_view text) noexcept {
  bool any = false;
  if (IsLanguage(subtags.Peek())) {
    LanguageId source;
    if (!ReadLanguageId(subtags, text, source)) return false;
    any = true;
  }
  while (!subtags.done()) {
    const std::string_view key = subtags.Peek();
    if (!(key.size() == 2 && IsAlpha(key[0]) && IsDigit(key[1]))) break;
    subtags.Next();
    bool value = false;
    while (!subtags.done() && IsLength(subtags.Peek(), 3, 8)) {
      value = true;
      subtags.Next();
    }
    if (!value) return false;
    any = true;
  }
  return any;
}

// A well-formed tag's parts, or false.
bool ParseTag(std::string_view text, LanguageId& id,
              std::string_view& numbering) noexcept {
  if (text.empty() || text.front() == '-' || text.back() == '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') {
      if (text[i + 1] == '-') return false;
    } else if (!IsAlnum(text[i])) {
      return false;
    }
  }
  Subtags subtags(text);
  for (Subtags each(text); !each.done(); each.Next()) {
    if (each.Peek().size() > 8) return false;
  }
  if (!ReadLanguageId(subtags, text, id)) return false;
  std::uint64_t singletons = 0;
  while (!subtags.done()) {
    const std::string_view singleton = subtags.Peek();
    if (singleton.size() != 1) return false;
    const char kind = Lower(singleton[0]);
    const int bit = IsDigit(kind) ? kind - '0' : 10 + (kind - 'a');
    if ((singletons >> bit) & 1u) return false;
    singletons |= std::uint64_t{1} << bit;
    subtags.Next();
    if (kind == 'x') {  // private use, to the end
      if (subtags.done()) return false;
      for (; !subtags.done(); subtags.Next()) {
        if (!IsLength(subtags.Peek(), 1, 8)) return false;
      }
      break;
    }
    bool any = false;
    if (kind == 'u') {
      any = ReadUnicodeExtension(subtags, numbering);
    } else if (kind == 't') {
      any = ReadTransformedExtension(subtags, text);
    } else {
      for (; !subtags.done() && IsLength(subtags.Peek(), 2, 8);
           subtags.Next()) {
        any = true;
      }
    }
    if (!any) return false;
  }
  return true;
}

template <class Entry, class Key>
const Entry* Find(const Entry* entries, std::size_t count, Key key,
                  int (*compare)(const Entry&, Key)) noexcept {
  const Entry* end = entries + count;
  const Entry* found = std::lower_bound(
      entries, end, key,
      [compare](const Entry& entry, Key k) { return compare(entry, k) < 0; });
  return found != end && compare(*found, key) == 0 ? found : nullptr;
}

const TagAlias* FindAlias(const TagAlias* aliases, std::size_t count,
                          std::string_view from) noexcept {
  return Find<TagAlias, std::string_view>(
      aliases, count, from, [](const TagAlias& a, std::string_view k) {
        return CompareLowered(a.from, k);
      });
}

// A tag being canonicalized: its parts in canonical case, in its own room.
class CanonicalId {
 public:
  std::string_view language() const noexcept {
    return {language_, language_size_};
  }
  std::string_view script() const noexcept { return {script_, script_size_}; }
  std::string_view region() const noexcept { return {region_, region_size_}; }
  std::string_view variant() const noexcept {
    return {variant_, variant_size_};
  }

  void SetLanguage(std::string_view s) noexcept {
    language_size_ = Copy(s, language_, Lower, Lower);
  }
  void SetScript(std::string_view s) noexcept {
    script_size_ = Copy(s, script_, Upper, Lower);
  }
  void SetRegion(std::string_view s) noexcept {
    region_size_ = Copy(s, region_, Upper, Upper);
  }
  void SetVariant(std::string_view s) noexcept {
    variant_size_ = Copy(s, variant_, Lower, Lower);
  }

 private:
  template <std::size_t kSize>
  static std::size_t Copy(std::string_view s, char (&to)[kSize],
                          char (*first)(char), char (*rest)(char)) noexcept {
    const std::size_t size = std::min(s.size(), kSize);
    for (std::size_t i = 0; i < size; ++i)
      to[i] = i == 0 ? first(s[i]) : rest(s[i]);
    return size;
  }

  char language_[8] = {};
  char script_[4] = {};
  char region_[3] = {};
  char variant_[8] = {};
  std::size_t language_size_ = 0;
  std::size_t script_size_ = 0;
  std::size_t region_size_ = 0;
  std::size_t variant_size_ = 0;
};

// Replaces old codes with today's, as Intl canonicalizes a tag.
// The alias of an old language written with a variant ("art-lojban" is
// "jbo").
const TagAlias* FindLanguageAlias(std::string_view language,
                                  std::string_view variant) noexcept {
  char key[kLanguageTagSize * 2] = {};
  std::copy(language.begin(), language.end(), key);
  key[language.size()] = '-';
  std::copy(variant.begin(), variant.end(), key + language.size() + 1);
  return FindAlias(kLanguageAliases, kLanguageAliasCount,
                   std::string_view(key, language.size() + 1 + variant.size()));
}

void Canonicalize(const LanguageId& id, CanonicalId& out) noexcept {
  out.SetLanguage(id.language);
  out.SetScript(id.script);
  out.SetRegion(id.region);
  const TagAlias* alias = nullptr;
  std::string_view replaced_variant;
  for (Subtags each(id.variants); !id.variants.empty() && !each.done();
       each.Next()) {
    alias = FindLanguageAlias(id.language, each.Peek());
    if (alias != nullptr) {
      replaced_variant = each.Peek();
      break;
    }
  }
  if (alias == nullptr) {
    alias = FindAlias(kLanguageAliases, kLanguageAliasCount, id.language);
  }
  // The first variant in alphabetical order: the table has tags of one
  // variant at most, and dropping subtags from the end of the canonical
  // tag, whose variants are sorted, leaves that one last.
  std::string_view first_variant;
  for (Subtags each(id.variants); !id.variants.empty() && !each.done();
       each.Next()) {
    std::string_view variant = each.Peek();
    if (variant.data() == replaced_variant.data()) continue;
    if (const TagAlias* renamed =
            FindAlias(kVariantAliases, kVariantAliasCount, variant)) {
      variant = renamed->to;
    }
    if (first_variant.empty() || CompareLowered(variant, first_variant) < 0) {
      first_variant = variant;
    }
  }
  out.SetVariant(first_variant);
  if (alias != nullptr) {
    // "sh" is "sr-Latn", "cnr" "sr-ME": the tag's own script and region win.
    Subtags to(alias->to);
    out.SetLanguage(to.Peek());
    for (to.Next(); !to.done(); to.Next()) {
      const std::string_view part = to.Peek();
      if (IsScript(part) && out.script().empty()) out.SetScript(part);
      if (IsRegion(part) && out.region().empty()) out.SetRegion(part);
    }
  }
  if (const TagAlias* script =
          FindAlias(kScriptAliases, kScriptAliasCount, out.script())) {
    out.SetScript(script->to);
  }
  if (!out.region().empty()) {
    const RegionChoice* choice = Find<RegionChoice, const CanonicalId&>(
        kRegionChoices, kRegionChoiceCount, out,
        [](const RegionChoice& c, const CanonicalId& k) {
          const int by_language = CompareLowered(c.language, k.language());
          return by_language != 0 ? by_language
                                  : CompareLowered(c.from, k.region());
        });
    if (choice != nullptr) {
      out.SetRegion(choice->to);
    } else if (const TagAlias* region =
                   FindAlias(kRegionAliases, kRegionAliasCount, out.region())) {
      out.SetRegion(region->to);
    }
  }
  if (out.script().empty() && !out.region().empty()) {
    const LikelyScript* likely = Find<LikelyScript, const CanonicalId&>(
        kLikelyScripts, kLikelyScriptCount, out,
        [](const LikelyScript& s, const CanonicalId& k) {
          const int by_language = CompareLowered(s.language, k.language());
          return by_language != 0 ? by_language
                                  : CompareLowered(s.region, k.region());
        });
    if (likely != nullptr) out.SetScript(likely->script);
  }
}

const LanguageEntry* FindLanguage(std::string_view tag) noexcept {
  return Find<LanguageEntry, std::string_view>(
      kLanguages, kLanguageCount, tag,
      [](const LanguageEntry& e, std::string_view k) {
        return std::string_view(e.tag).compare(k);
      });
}

// The table's locale for `id`: the whole tag, then less and less of it.
const LanguageEntry* Lookup(const CanonicalId& id) noexcept {
  char key[kLanguageTagSize * 2] = {};
  std::size_t size = 0;
  std::size_t ends[4] = {};
  int parts = 0;
  for (const std::string_view part :
       {id.language(), id.script(), id.region(), id.variant()}) {
    if (part.empty()) continue;
    if (size > 0) key[size++] = '-';
    std::copy(part.begin(), part.end(), key + size);
    size += part.size();
    ends[parts++] = size;
  }
  for (int i = parts - 1; i >= 0; --i) {
    if (const LanguageEntry* found =
            FindLanguage(std::string_view(key, ends[i]))) {
      return found;
    }
  }
  return nullptr;
}

const NumberingSystem* FindSystem(std::string_view name) noexcept {
  if (name.size() >= sizeof NumberingSystem::name) return nullptr;
  return Find<NumberingSystem, std::string_view>(
      kNumberingSystems, kNumberingSystemCount, name,
      [](const NumberingSystem& s, std::string_view k) {
        return CompareLowered(s.name, k);
      });
}

LanguageStyle StyleOf(const LanguageSymbols& symbols,
                      const NumberingSystem& system) noexcept {
  return {kLanguageStyles[symbols.style],
          kMinusSigns[symbols.minus],
          system.digits,
          {},
          system.name};
}

}  // namespace

std::optional<LanguageStyle> ResolveLanguageTag(std::string_view tag) noexcept {
  LanguageId id;
  std::string_view numbering;
  if (!ParseTag(tag, id, numbering)) return std::nullopt;
  CanonicalId canonical;
  Canonicalize(id, canonical);
  const LanguageEntry* const entry = Lookup(canonical);
  if (entry == nullptr) return std::nullopt;
  const LanguageSymbols* const symbols = kLanguageSymbols + entry->symbols;
  const NumberingSystem* const system = FindSystem(numbering);
  std::optional<LanguageStyle> result;
  if (system == nullptr) {
    // No numbering system asked for, or none with digits of its own (Intl
    // leaves out "roman" and names it does not know): the default.
    result = StyleOf(symbols[0], kNumberingSystems[symbols[0].system]);
  } else {
    const auto index = static_cast<unsigned char>(system - kNumberingSystems);
    for (std::size_t i = 0; i < entry->symbol_count && !result; ++i) {
      if (symbols[i].system == index) result = StyleOf(symbols[i], *system);
    }
    // A system the locale has no symbols for: root's for it where root has
    // them, in the locale's grouping; else the locale's latn symbols.
    const LanguageSymbols& latn = symbols[entry->latn];
    for (std::size_t i = 0; i < kRootSymbolCount && !result; ++i) {
      if (kRootSymbols[i].system == index) {
        const Style& own = kLanguageStyles[latn.style];
        result = LanguageStyle{
            Style(kRootSymbols[i].separator, kRootSymbols[i].point,
                  own.grouping(), own.min_grouping_digits()),
            kRootSymbols[i].minus,
            system->digits,
            {},
            system->name};
      }
    }
    if (!result) result = StyleOf(latn, *system);
  }
  result->locale = entry->tag;
  return result;
}

}  // namespace detail

std::optional<Style> StyleForLanguageTag(std::string_view tag) noexcept {
  const std::optional<detail::LanguageStyle> resolved =
      detail::ResolveLanguageTag(tag);
  if (!resolved) return std::nullopt;
  const Style& symbols = resolved->style;
  return Style(symbols.separator(), symbols.point(), symbols.grouping(),
               symbols.min_grouping_digits(),
               Digits(std::u32string_view(resolved->digits, 10)),
               resolved->minus);
}

}  // namespace grouping
