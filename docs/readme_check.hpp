// What a snippet's checked lines call: the value of the expression as text,
// against the text the README or a document under docs/ shows beside it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace readme_check {

inline int failures = 0;

inline std::string Text(std::string_view text) { return std::string(text); }

template <class Number,
          std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
std::string Text(Number value) {
  return std::to_string(value);
}

inline void Expect(const std::string& got, std::string_view shown,
                   const char* file, int line) {
  if (got == shown) return;
  ++failures;
  std::printf("%s:%d: the text shows \"%.*s\", the code gives \"%s\"\n",
              file, line, static_cast<int>(shown.size()), shown.data(), got.c_str());
}

}  // namespace readme_check
