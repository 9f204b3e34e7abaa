// printf with the ' flag under one of glibc's locales: an independent
// implementation to compare the routines with.
#pragma once

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace testing_support {

// en_US.UTF-8: separator ",", groups of three, point ".".
inline constexpr const char* kOracleLocale = "en_US.UTF-8";

// How to make a missing locale, to print beside a skipped test.
inline std::string MissingLocale(const std::string& name) {
  return name + " is missing; make it with: sed -i 's/^# *\\(" +
         name.substr(0, name.find('.')) +
         "[.A-Z0-9-]* UTF-8\\)/\\1/' /etc/locale.gen && locale-gen";
}
inline const std::string kMissingOracleLocale = MissingLocale(kOracleLocale);

// Switches the calling thread, and only it, to a locale's number formats.
class OracleLocale {
 public:
  explicit OracleLocale(const char* name = kOracleLocale)
      : locale_(newlocale(LC_NUMERIC_MASK, name, nullptr)) {
    if (locale_ != nullptr) previous_ = uselocale(locale_);
  }
  ~OracleLocale() {
    if (locale_ == nullptr) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  OracleLocale(const OracleLocale&) = delete;
  OracleLocale& operator=(const OracleLocale&) = delete;

  bool available() const { return locale_ != nullptr; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"  // ' is POSIX's flag, not ISO C's

template <typename... Args>
std::string Printf(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

inline std::string PrintfGrouped(std::uint32_t n) { return Printf("%'u", n); }
inline std::string PrintfGrouped(long long n) { return Printf("%'lld", n); }
inline std::string PrintfGrouped(unsigned long long n) {
  return Printf("%'llu", n);
}

inline std::string PrintfGrouped(double n, int width, int decimals) {
  return Printf("%'*.*f", width, decimals, n);
}
inline std::string PrintfGrouped(long double n, int decimals) {
  return Printf("%'.*Lf", decimals, n);
}

#pragma GCC diagnostic pop

}  // namespace testing_support
