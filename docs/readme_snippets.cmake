# Every ```cpp block of the README and of the documents under docs/ becomes a
# program of its own, built with the tests and run as a test, so that the text
# cannot drift from the code. The README's are readme.snippet_at_line_N, those
# of docs/NAME.md docs.NAME.snippet_at_line_N.
#
# - A block with its own `int main` is built as it is. When a ```text block
#   follows it (with only blank lines or one line of prose ending in ':' in
#   between), the program must print exactly that.
# - Any other block is a list of statements: its #include lines stay at the
#   top, the rest becomes the body of main, and every statement that ends in
#   `;  // "text"` (on one line or several) is an expression that must give
#   that text (a string, or a number written as std::to_string writes it).
#   Anything after the closing quote is a comment.
# - A block that includes grouping/fmt.hpp or <fmt/...> needs fmt, one that
#   includes <format> or grouping/format.hpp needs std::format; without them
#   it is left out and its test reports itself skipped.
#
# Lines are read once at configure time; editing a document configures again.

set(readme_check_dir ${CMAKE_CURRENT_LIST_DIR})
set(readme_dir ${CMAKE_CURRENT_BINARY_DIR}/readme)

# GROUPING_HAVE_STD_FORMAT and fmt_FOUND come from the including file.

function(readme_restore out value)
  string(REPLACE "@SC@" ";" value "${value}")
  string(REPLACE "@LB@" "[" value "${value}")
  string(REPLACE "@RB@" "]" value "${value}")
  string(REPLACE "@BS@" "\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes the program of the block that began at `first_line` of `readme`;
# `prefix` names its tests and targets.
function(readme_add_snippet first_line)
  set(name ${prefix}.snippet_at_line_${first_line})
  set(includes "")
  set(body "")
  set(needs "")
  set(whole_program OFF)
  if(block_lines MATCHES "int main\\(")
    set(whole_program ON)
  endif()
  # The lines of a statement that has not ended yet, and its first line.
  set(pending "")
  set(pending_first "")
  foreach(line IN LISTS block_lines)
    string(REGEX MATCH "^[0-9]+" line_number "${line}")
    string(REGEX REPLACE "^[0-9]+@:" "" line "${line}")
    readme_restore(code "${line}")
    if(code MATCHES "^#include" AND pending STREQUAL "")
      string(APPEND includes "#line ${line_number} \"${readme}\"\n${code}\n")
      if(code MATCHES "grouping/fmt\\.hpp|<fmt/")
        list(APPEND needs fmt)
      endif()
      if(code MATCHES "grouping/format\\.hpp|<format>")
        list(APPEND needs std_format)
      endif()
      continue()
    endif()
    if(pending_first STREQUAL "")
      set(pending_first ${line_number})
    endif()
    string(REGEX REPLACE "//.*$" "" code_only "${code}")
    string(STRIP "${code_only}" code_only)
    if(NOT whole_program AND code MATCHES "^(.*); +// (\"[^\"]*\")")
      # A checked statement, on this line or ending on it.
      string(APPEND body "#line ${pending_first} \"${readme}\"\n"
        "readme_check::Expect(readme_check::Text(${pending}${CMAKE_MATCH_1}), "
        "${CMAKE_MATCH_2}, \"${readme_name}\", ${line_number});\n")
    elseif(code_only MATCHES "[;{}]$|^#" OR (code_only STREQUAL "" AND pending STREQUAL ""))
      string(APPEND body "#line ${pending_first} \"${readme}\"\n${pending}${code}\n")
    else()
      string(APPEND pending "${code}\n")
      continue()
    endif()
    set(pending "")
    set(pending_first "")
  endforeach()
  if(NOT pending STREQUAL "")
    string(APPEND body "#line ${pending_first} \"${readme}\"\n${pending}")
  endif()

  set(why "")
  if("fmt" IN_LIST needs AND GROUPING_PORTABLE_TESTS_ONLY)
    set(why "this build takes only what needs nothing but the standard library")
  elseif("fmt" IN_LIST needs AND NOT fmt_FOUND)
    set(why "fmt not found (Debian: libfmt-dev)")
  elseif("std_format" IN_LIST needs AND NOT GROUPING_HAVE_STD_FORMAT)
    set(why "the standard library here has no std::format")
  endif()
  if(why)
    grouping_left_out("the snippet at line ${first_line} of ${readme_name}" "${why}")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "left out: ${why}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "left out")
    return()
  endif()

  string(REPLACE "." "_" target_prefix "${prefix}")
  set(source ${readme_dir}/${target_prefix}_snippet_at_line_${first_line}.cpp)
  if(whole_program)
    file(WRITE ${source}.new "${includes}${body}")
  else()
    file(WRITE ${source}.new
      "// Made from the block at line ${first_line} of ${readme_name}.\n"
      "${includes}#include \"readme_check.hpp\"\n\n"
      "int main() {\n${body}"
      "  return readme_check::failures == 0 ? 0 : 1;\n}\n")
  endif()
  # Rewritten only when changed, so that configuring again rebuilds nothing.
  file(COPY_FILE ${source}.new ${source} ONLY_IF_DIFFERENT)
  set(target ${target_prefix}_snippet_at_line_${first_line})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${readme_check_dir})
  target_link_libraries(${target} PRIVATE grouping::grouping)
  if("fmt" IN_LIST needs)
    target_link_libraries(${target} PRIVATE fmt::fmt)
  endif()
  add_test(NAME ${name} COMMAND ${target})
  if(whole_program AND DEFINED expected_output)
    readme_restore(expected "${expected_output}")
    # Exactly these lines, and nothing else.
    string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" pattern "${expected}")
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "^${pattern}\n$")
  endif()
endfunction()

# Every block of one document.
function(readme_add_document readme prefix)
  file(RELATIVE_PATH readme_name ${PROJECT_SOURCE_DIR} ${readme})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})

  # Characters that CMake lists would take apart are kept out of the way.
  file(READ ${readme} text)
  string(REPLACE "\\" "@BS@" text "${text}")
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  # The fenced blocks in order: their kind, first line and lines, and whether
  # prose other than one line ending in ':' stands between each and the one
  # before it.
  set(line_number 0)
  set(count 0)
  set(in_block OFF)
  set(prose OFF)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(NOT in_block)
      if(line MATCHES "^```([a-z]*)")
        math(EXPR count "${count} + 1")
        set(block_${count}_kind "${CMAKE_MATCH_1}")
        set(block_${count}_start ${line_number})
        set(block_${count}_lines "")
        set(block_${count}_after_prose ${prose})
        set(in_block ON)
        set(prose OFF)
      elseif(NOT line STREQUAL "" AND NOT line MATCHES ":$")
        set(prose ON)
      endif()
    elseif(line MATCHES "^```")
      set(in_block OFF)
    else()
      # Numbered, so that no line is lost, blank ones included.
      list(APPEND block_${count}_lines "${line_number}@:${line}")
    endif()
  endforeach()

  if(count EQUAL 0)
    return()
  endif()
  foreach(i RANGE 1 ${count})
    if(NOT block_${i}_kind STREQUAL "cpp")
      continue()
    endif()
    set(block_lines "${block_${i}_lines}")
    unset(expected_output)
    math(EXPR next "${i} + 1")
    if(block_lines MATCHES "int main\\(" AND next LESS_EQUAL count AND
       block_${next}_kind STREQUAL "text" AND NOT block_${next}_after_prose)
      list(TRANSFORM block_${next}_lines REPLACE "^[0-9]+@:" "")
      list(JOIN block_${next}_lines "\n" expected_output)
    endif()
    readme_add_snippet(${block_${i}_start})
  endforeach()
endfunction()

readme_add_document(${PROJECT_SOURCE_DIR}/README.md readme)
file(GLOB documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
list(SORT documents)
foreach(document IN LISTS documents)
  get_filename_component(document_name ${document} NAME_WE)
  readme_add_document(${document} docs.${document_name})
endforeach()
