// What the peers need: C++ locales for fmt and streams, and ICU's formatters
// with their text as UTF-8 in a buffer or a string.
#pragma once

#include <cstddef>
#include <locale>
#include <map>
#include <memory>
#include <string>

#if GROUPING_BENCH_HAVE_ICU
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#endif

namespace bench {

// The named C++ locale, or nullptr when it is not installed.
inline const std::locale* CppLocale(const std::string& name) {
  static std::map<std::string, std::unique_ptr<std::locale>> locales;
  auto found = locales.find(name);
  if (found == locales.end()) {
    std::unique_ptr<std::locale> locale;
    try {
      locale = std::make_unique<std::locale>(name);
    } catch (const std::exception&) {
    }
    found = locales.emplace(name, std::move(locale)).first;
  }
  return found->second.get();
}

// No installed locale groups with '_': a user of fmt or streams makes one.
inline const std::locale& UnderscoreLocale() {
  struct Underscore : std::numpunct<char> {
    char do_thousands_sep() const override { return '_'; }
    std::string do_grouping() const override { return "\3"; }
  };
  static const std::locale locale(std::locale::classic(), new Underscore);
  return locale;
}

#if GROUPING_BENCH_HAVE_ICU
// UTF-8 into [first, last); one past the end of what was written.
inline char* IcuToChars(const icu::number::FormattedNumber& formatted,
                        char* first, char* last) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatted.toString(status);
  icu::CheckedArrayByteSink bytes(first, static_cast<int>(last - first));
  text.toUTF8(bytes);
  return first + bytes.NumberOfBytesWritten();
}

inline std::string IcuString(const icu::number::FormattedNumber& formatted) {
  UErrorCode status = U_ZERO_ERROR;
  std::string text;
  formatted.toString(status).toUTF8String(text);
  return text;
}

// Integers as they are.
inline icu::number::LocalizedNumberFormatter IcuFormatter(const char* locale) {
  return icu::number::NumberFormatter::withLocale(icu::Locale(locale));
}

// Exactly `decimals` decimals.
inline icu::number::LocalizedNumberFormatter IcuFormatter(const char* locale,
                                                          int decimals) {
  return IcuFormatter(locale).precision(
      icu::number::Precision::fixedFraction(decimals));
}

// The shortest digits that read back as the same double.
inline icu::number::LocalizedNumberFormatter IcuShortestFormatter(
    const char* locale) {
  return IcuFormatter(locale).precision(icu::number::Precision::unlimited());
}
#endif

}  // namespace bench
