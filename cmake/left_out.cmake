# What this build leaves out and why, gathered while configuring and printed
# once at the end, so that nothing is missing without a word.

function(grouping_left_out what why)
  set_property(GLOBAL APPEND PROPERTY GROUPING_LEFT_OUT "  - ${what}: ${why}")
endfunction()

# The locales whose printf the oracle tests and the benchmark compare with:
# a test under a missing one is skipped, a benchmark peer left out.
set(GROUPING_ORACLE_LOCALES en_US de_DE es_ES pt_BR fr_FR pl_PL ru_RU de_CH it_CH en_IN)

# `consequence`: what a missing locale costs this build.
function(grouping_check_locales consequence)
  set(missing)
  foreach(name IN LISTS GROUPING_ORACLE_LOCALES)
    # As the tests open it: a locale that is not there falls back to "C".
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${name}.UTF-8 locale charmap
                    OUTPUT_VARIABLE charmap ERROR_VARIABLE complaint
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT charmap STREQUAL "UTF-8" OR complaint)
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "|" alternatives)
    list(TRANSFORM missing APPEND ".UTF-8")
    list(JOIN missing ", " names)
    grouping_left_out("${names}"
      "missing, so ${consequence}. Make them, as root, with:\n      sed -i -E 's/^# *((${alternatives})(\\.UTF-8)? UTF-8)$/\\1/' /etc/locale.gen && locale-gen")
  endif()
endfunction()

function(grouping_report_left_out)
  get_property(items GLOBAL PROPERTY GROUPING_LEFT_OUT)
  if(items)
    list(JOIN items "\n" text)
    message(NOTICE "Left out of this build:\n${text}")
  endif()
endfunction()
