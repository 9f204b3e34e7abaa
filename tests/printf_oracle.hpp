// printf with the ' flag under glibc's en_US.UTF-8 locale (separator ",",
// groups of three, point "."): an independent implementation to compare
// the routines with.
#pragma once

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace testing_support {

inline constexpr const char* kOracleLocale = "en_US.UTF-8";
inline constexpr const char* kMissingOracleLocale =
    "en_US.UTF-8 is missing; make it with: sed -i 's/^# "
    "*en_US.UTF-8/en_US.UTF-8/' "
    "/etc/locale.gen && locale-gen";

// Switches the calling thread, and only it, to the oracle's locale.
class OracleLocale {
 public:
  OracleLocale() : locale_(newlocale(LC_NUMERIC_MASK, kOracleLocale, nullptr)) {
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

inline std::string PrintfGrouped(std::uint32_t n) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%'u", n);
  return std::string(buffer, static_cast<std::size_t>(length));
}

inline std::string PrintfGrouped(double n, int width, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%'*.*f", width, decimals, n);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%'*.*f", width, decimals, n);
  text.pop_back();
  return text;
}

#pragma GCC diagnostic pop

}  // namespace testing_support
