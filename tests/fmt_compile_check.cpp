// Compiled by the fmt_compile tests, never linked: fmt checks these format
// strings while compiling, so bad options must stop the compiler.
#include "grouping/fmt.hpp"

#include <string>

#if __cplusplus >= 202002L
#define GROUPING_CHECKED(text) text  // a consteval format string
#else
// Before C++20 a plain literal would be parsed only at run time; FMT_STRING moves the check to
// compile time.
#define GROUPING_CHECKED(text) FMT_STRING(text)
#endif

// Instantiates fmt's format string check on Styled arguments, with no need to run anything. Good
// is part of each build, and at most one Bad joins it, chosen by the first GROUPING_CHECK_ macro
// found defined. In "{:<<5}" the first < is the fill and the second the alignment.
std::string Good() {
  return fmt::format(GROUPING_CHECKED("{}|{:}|{:>12.2}|{:é^9}|{:<<5}|{:.0}"),
                     grouping::Styled(1234567), grouping::Styled(12u),
                     grouping::Styled(-1234.5, grouping::kGerman),
                     grouping::Styled(12345, grouping::kFrench),
                     grouping::Styled(static_cast<short>(7)),
                     grouping::Styled(2.5L));
}

#if defined(GROUPING_CHECK_PRECISION_ON_INTEGER)
std::string Bad() {
  return fmt::format(GROUPING_CHECKED("{:.2}"), grouping::Styled(1234));
}
#elif defined(GROUPING_CHECK_TYPE)
std::string Bad() {
  return fmt::format(GROUPING_CHECKED("{:f}"), grouping::Styled(1.5));
}
#elif defined(GROUPING_CHECK_SIGN)
std::string Bad() {
  return fmt::format(GROUPING_CHECKED("{:+}"), grouping::Styled(1.5));
}
#elif defined(GROUPING_CHECK_ZERO_PADDING)
// The 0 ahead of the width 8 is fmt's zero-padding flag.
std::string Bad() {
  return fmt::format(GROUPING_CHECKED("{:08}"), grouping::Styled(1234));
}
#elif defined(GROUPING_CHECK_DYNAMIC_WIDTH)
std::string Bad() {
  return fmt::format(GROUPING_CHECKED("{:{}}"), grouping::Styled(1234), 8);
}
#endif
