// Compiled by the fmt_compile and format_compile tests, never linked: fmt and
// std::format check these format strings while compiling, so a refused
// option must stop the compiler. GROUPING_CHECK_STD_FORMAT picks std::format.
#include <string>

#if defined(GROUPING_CHECK_STD_FORMAT)
#include "grouping/format.hpp"
#define GROUPING_FORMAT std::format
// A std::format_string is built by a consteval constructor, so the bare literal is already checked
// while compiling and needs no wrapper.
#define GROUPING_CHECKED(text) text
#else
#include "grouping/fmt.hpp"
#define GROUPING_FORMAT fmt::format
#if __cplusplus >= 202002L
#define GROUPING_CHECKED(text) text  // a consteval format string
#else
// Before C++20 fmt parses a bare literal only at run time, so without this wrapper a refused
// option would still compile.
#define GROUPING_CHECKED(text) FMT_STRING(text)
#endif
#endif

using grouping::Styled;

// A nested {} takes the next argument after the value: {:>{}} uses Styled(4) and 8, and
// {:*^+{}.{}f} uses Styled(6.0), 12 and 3. So 12 fields need 16 arguments, in this order.
std::string Good() {
  return GROUPING_FORMAT(
      GROUPING_CHECKED("{}|{:}|{:>12.2}|{:_^9}|{:<<5}|{:.0}|{:+}|{: d}|{:-f}|"
                       "{:>{}}|{:.{}f}|{:*^+{}.{}f}"),
      Styled(1234567), Styled(12u), Styled(-1234.5, grouping::kGerman),
      Styled(12345, grouping::kFrench), Styled(static_cast<short>(7)),
      Styled(2.5L), Styled(1), Styled(2), Styled(3.5f), Styled(4), 8,
      Styled(5.5), 2, Styled(6.0), 12, 3);
}

// With explicit indices one argument can serve several fields: the 8 is a width twice and a
// precision once.
std::string GoodIndexed() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{0:>{1}}|{2:.{1}f}|{0:<{1}d}"),
                         Styled(1234), 8, Styled(0.5));
}

#if defined(GROUPING_CHECK_PRECISION_ON_INTEGER)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:.2}"), Styled(1234));
}
#elif defined(GROUPING_CHECK_ALTERNATE_FORM)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:#}"), Styled(1234));
}
#elif defined(GROUPING_CHECK_ZERO_PADDING)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:08}"), Styled(1234));
}
#elif defined(GROUPING_CHECK_LOCALE)
// The value is floating and .2 and f both suit it, so L alone can be what is refused.
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:.2Lf}"), Styled(1.5));
}
#elif defined(GROUPING_CHECK_TYPE)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:x}"), Styled(1234));
}
#elif defined(GROUPING_CHECK_TYPE_F_ON_INTEGER)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:f}"), Styled(1234));
}
#elif defined(GROUPING_CHECK_TYPE_D_ON_FLOAT)
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:d}"), Styled(1.5));
}
#elif defined(GROUPING_CHECK_DYNAMIC_WIDTH_NOT_INTEGER)
// The 1.5 lands in the width's place, so the check must look at argument types, not just the text.
std::string Bad() {
  return GROUPING_FORMAT(GROUPING_CHECKED("{:>{}}"), Styled(1234), 1.5);
}
#endif
