# Run after a test program is built (zuvo_gtest, ZUVO_TEST_PER_SUITE): lists
# its tests and writes a CTest file with one test per suite, each running the
# suite's tests in one process. Under the sanitizers a process costs up to a
# second of CPU to start and check for leaks at its end, more than most tests.
#
# Variables: PROGRAM (the executable), OUT (the CTest file to write),
# WORKDIR, TIMEOUT (seconds per test of a suite), LABELS (;-list as |-list),
# RUNNER (the suite runner script), EMULATOR and ENVIRONMENT (|-lists, may be
# empty).
string(REPLACE "|" ";" _labels "${LABELS}")
string(REPLACE "|" ";" _environment "${ENVIRONMENT}")
string(REPLACE "|" ";" _emulator "${EMULATOR}")
execute_process(COMMAND ${_emulator} "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_rc}): ${_errors}")
endif()
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites "")
set(_suite "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    set(_count_${_suite} 0)
  elseif(_suite AND _line MATCHES "^  ([^ ]+)")
    # Disabled tests do not run under a suite's filter.
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT _suite MATCHES "(^|/)DISABLED_")
      if(_count_${_suite} EQUAL 0)
        list(APPEND _suites "${_suite}")
      endif()
      math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
    endif()
  endif()
endforeach()
# Suites of one name may lie in several programs: the program names its tests.
get_filename_component(_program_name "${PROGRAM}" NAME)
set(_text "")
foreach(_suite IN LISTS _suites)
  math(EXPR _timeout "${TIMEOUT} * ${_count_${_suite}}")
  if(_timeout GREATER 1500)
    set(_timeout 1500)
  endif()
  string(APPEND _text
    "add_test([=[${_program_name}:${_suite}]=] sh [=[${RUNNER}]=] ${_emulator} [=[${PROGRAM}]=] [=[--gtest_filter=${_suite}.*]=])\n"
    "set_tests_properties([=[${_program_name}:${_suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] TIMEOUT ${_timeout}"
    " SKIP_RETURN_CODE 77 LABELS [=[${_labels}]=] ENVIRONMENT [=[${_environment}]=])\n")
endforeach()
file(WRITE "${OUT}" "${_text}")
