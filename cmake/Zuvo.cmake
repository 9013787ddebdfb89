# Shared build settings and helpers.

set(ZUVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(ZUVO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ZUVO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ZUVO_SANITIZE)
  message(FATAL_ERROR "ZUVO_SANITIZE must be empty, address or thread")
endif()

if(ZUVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZUVO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Everything is instrumented for coverage; only the fuzz executables link the fuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Which test programs a build makes and CTest lists: "all" of them, "unit"
# (every program that needs no peer) or "peer" (the programs that talk to
# real peers, and the end-to-end ones). The test command builds the unit
# programs once, under the sanitizers, and the peer programs plain; a program
# left out is still a target (others may name it) but outside "all".
option(ZUVO_TEST_PER_SUITE "Run each test suite in one process (CTest lists suites, not cases)" OFF)
set(ZUVO_TEST_PROGRAMS "all" CACHE STRING "Test programs to build: all, unit or peer")
set_property(CACHE ZUVO_TEST_PROGRAMS PROPERTY STRINGS all unit peer)
if(NOT ZUVO_TEST_PROGRAMS MATCHES "^(all|unit|peer)$")
  message(FATAL_ERROR "ZUVO_TEST_PROGRAMS must be all, unit or peer")
endif()
# zuvo_test_program_wanted(OUT TARGET LABELS): whether this build makes the
# test program TARGET whose tests carry LABELS; one it does not make leaves "all".
function(zuvo_test_program_wanted out target labels)
  set(_peer FALSE)
  if("peer" IN_LIST labels OR "e2e" IN_LIST labels)
    set(_peer TRUE)
  endif()
  if(ZUVO_TEST_PROGRAMS STREQUAL "all"
     OR (ZUVO_TEST_PROGRAMS STREQUAL "peer" AND _peer)
     OR (ZUVO_TEST_PROGRAMS STREQUAL "unit" AND NOT _peer))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Tests that draw on an X display: the X platform's system libraries leak,
# so the address sanitizer's leak check is off for them (its other checks stay).
set(ZUVO_X_TEST_ENV "")
if(ZUVO_SANITIZE STREQUAL "address")
  set(ZUVO_X_TEST_ENV ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
endif()

# The area order. An area is a library and the folders its files lie in
# (engine/base, host/mp4, stations...). Its files may include the headers of
# its own folders and of the areas it links (directly or through them),
# nothing else. Every include path is the project root, so a wrong include
# would compile (a header of types or inline code) and could even link; the
# build checks each area's includes instead, whenever one of its files
# changes. An area may link only areas declared before it, so the order in
# which the folders declare their areas is the area order, from the engine up
# to the main window, and no two areas can use each other.
set(ZUVO_AREA_ORDER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZuvoAreaOrder.cmake)
# The project's top folders: an include whose path starts with one of them is
# one of ours and is checked; any other (a library's, a generated form's) is not.
file(GLOB _zuvo_top RELATIVE ${PROJECT_SOURCE_DIR} LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*)
set(ZUVO_AREA_ROOTS)
foreach(_top IN LISTS _zuvo_top)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${_top} AND NOT _top MATCHES "^(\\.|build)")
    list(APPEND ZUVO_AREA_ROOTS ${_top})
  endif()
endforeach()

# The windows reach the engine only through the host, whatever their links
# reach: a window area (zuvo_area ... WINDOW) may include of engine/ only the
# headers named here, the engine's faces the windows use directly.
set(ZUVO_WINDOW_ENGINE_FACES
  # The codec table and its bitrate lists (the station and upload dialogs).
  engine/base/codectable.h
  # The renderer and the records it renders (the editor through the host's
  # face for it, the uploads).
  engine/files/renderer.h engine/files/playlistitem.h
  # The phonebook readers and writers and the station record (stations).
  engine/phonebook/stationprofile.h engine/phonebook/phonebookfile.h engine/phonebook/phonebookcsv.h
  engine/phonebook/phonebookfilters.h engine/phonebook/phonebookslots.h engine/phonebook/discoveryxml.h
  engine/phonebook/csvsplit.h engine/phonebook/textscan.h
  # Link statistics (the level meter, the video receive path).
  engine/base/linkstats.h)
# The values the windows share with the host (station kinds, compatibility
# modes, presence states, the meter scale) are declared by the host for them
# (host/stationkind.h, host/peerpresence.h, host/meterhost.h); the clock and
# the private folder come from Qt and the host (host/ownfolder.h).

# zuvo_area(TARGET FOLDER... [WINDOW]): declares the library TARGET, made of
# the files of FOLDER... (paths from the project root), an area, once its
# sources and links are all given. What it may include is its folders and the
# areas it links; a WINDOW area of engine/ only ZUVO_WINDOW_ENGINE_FACES. The
# build checks its sources, and the header beside each source.
function(zuvo_area target)
  cmake_parse_arguments(ZA "WINDOW" "" "" ${ARGN})
  set(_folders ${ZA_UNPARSED_ARGUMENTS})
  set(_faces "")
  if(ZA_WINDOW)
    set(_faces ${ZUVO_WINDOW_ENGINE_FACES})
  endif()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(_links ${target} LINK_LIBRARIES)
  endif()
  set(_allowed ${_folders})
  foreach(dep IN LISTS _links)
    if(NOT TARGET ${dep})
      continue()
    endif()
    get_target_property(_imported ${dep} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_property(_declared GLOBAL PROPERTY ZUVO_AREA_ALLOWED_${dep} SET)
    if(NOT _declared)
      message(FATAL_ERROR "${target} links ${dep}, which is not an area declared before it: "
        "the areas below ${target} are declared first (zuvo_area)")
    endif()
    get_property(_dep_allowed GLOBAL PROPERTY ZUVO_AREA_ALLOWED_${dep})
    list(APPEND _allowed ${_dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES _allowed)
  set_property(GLOBAL PROPERTY ZUVO_AREA_ALLOWED_${target} ${_allowed})
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()

  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_files)
  foreach(source IN LISTS _sources)
    if(NOT source MATCHES "\\.(cpp|c|h)$")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${_source_dir})
    # Generated sources (resources, forms) are not the area's own.
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} _generated)
    if(_generated OR NOT EXISTS ${source})
      continue()
    endif()
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(_folder ${_relative} DIRECTORY)
    if(NOT _folder IN_LIST _folders)
      message(FATAL_ERROR "${target} builds ${_relative}, outside its folders ${_folders}")
    endif()
    list(APPEND _files ${source})
    string(REGEX REPLACE "\\.(cpp|c)$" ".h" _header ${source})
    if(EXISTS ${_header})
      list(APPEND _files ${_header})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  if(NOT _files)
    return()
  endif()
  string(REPLACE ";" ", " _name "${_folders}")
  set(_config ${CMAKE_CURRENT_BINARY_DIR}/${target}_order.cmake)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_order.stamp)
  file(CONFIGURE OUTPUT ${_config} CONTENT
    "set(AREA \"${_name}\")\nset(ALLOWED \"${_allowed}\")\nset(ROOTS \"${ZUVO_AREA_ROOTS}\")\nset(FILES \"${_files}\")\nset(WINDOW ${ZA_WINDOW})\nset(FACES \"${_faces}\")\n")
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${_config} -DSTAMP=${_stamp} -P ${ZUVO_AREA_ORDER_SCRIPT}
    DEPENDS ${_files} ${_config} ${ZUVO_AREA_ORDER_SCRIPT}
    COMMENT "Checking the includes of ${_name} against the area order"
    VERBATIM)
  add_custom_target(${target}_order DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_order)
endfunction()

# zuvo_engine_area(NAME DIR [DEPS ...]): a static library of every .cpp in
# engine/DIR, an area of the engine (see zuvo_area). New source files are
# picked up at the next build without editing CMake.
function(zuvo_engine_area name dir)
  file(GLOB _sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT _sources)
    # Not written yet: an empty target that still carries its dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    zuvo_area(${name} engine/${dir})
    return()
  endif()
  # The headers join the sources so that those without a source of their own
  # (records, inline helpers) are checked too.
  file(GLOB _headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUVO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
  zuvo_area(${name} engine/${dir})
endfunction()

# zuvo_register_suites(NAME TIMEOUT LABELS EMULATOR ENVIRONMENT): registers
# the test program NAME with CTest suite by suite (cmake/ZuvoSuites.cmake,
# run after each build of it): one process runs a suite's tests. TIMEOUT is
# per test of a suite; EMULATOR a command the program runs under (a list, may
# be empty); ENVIRONMENT a list of VAR=value for its tests (may be empty).
function(zuvo_register_suites name timeout labels emulator environment)
  string(REPLACE ";" "|" _labels "${labels}")
  string(REPLACE ";" "|" _emulator "${emulator}")
  string(REPLACE ";" "|" _environment "${environment}")
  set(_suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUT=${_suites_file}
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${timeout} -D LABELS=${_labels}
            -D RUNNER=${PROJECT_SOURCE_DIR}/tests/support/runsuite.sh -D EMULATOR=${_emulator}
            -D ENVIRONMENT=${_environment}
            -P ${PROJECT_SOURCE_DIR}/cmake/ZuvoSuites.cmake
    VERBATIM)
  set(_include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(WRITE ${_include_file}
    "if(EXISTS \"${_suites_file}\")\n"
    "  include(\"${_suites_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include_file})
endfunction()

# zuvo_test_launcher(VAR [OWN_NETWORK] [OWN_SHM]): in VAR the command a test
# program runs under (a list, empty for none). OWN_NETWORK: a network
# namespace of its own (loopback only), for programs whose peers need a fixed
# port (tests/support/ownnetwork.sh). OWN_SHM: a /dev/shm of its own, for
# programs that start JACK servers (tests/support/ownshm.sh).
function(zuvo_test_launcher var)
  cmake_parse_arguments(ZL "OWN_NETWORK;OWN_SHM" "" "" ${ARGN})
  set(_launcher "")
  if(ZL_OWN_NETWORK)
    list(APPEND _launcher sh ${PROJECT_SOURCE_DIR}/tests/support/ownnetwork.sh)
  endif()
  if(ZL_OWN_SHM)
    list(APPEND _launcher sh ${PROJECT_SOURCE_DIR}/tests/support/ownshm.sh)
  endif()
  set(${var} "${_launcher}" PARENT_SCOPE)
endfunction()

# zuvo_gtest(NAME DIR LIBS... [LABELS l1;l2] [OWN_NETWORK] [OWN_SHM]
# [OWN_NAMESPACES]): one GoogleTest executable of every test_*.cpp in DIR,
# registered with CTest case by case (with ZUVO_TEST_PER_SUITE, suite by
# suite: a suite's tests in one process). OWN_NETWORK, OWN_SHM: it runs in a
# network namespace or with a /dev/shm of its own (see zuvo_test_launcher).
# OWN_NAMESPACES: the program makes the network namespaces that it and its
# peers use, and binds no port outside them.
#
# A peer program in a network of its own (OWN_NETWORK, OWN_NAMESPACES) also
# carries the label "ownnet": the test command runs those tests one at a
# time beside the other peer tests (one at a time too), which share the
# machine's loopback ports, sound servers and JACK. Two sound-server or JACK
# tests at once disturb each other; a test in a network of its own reaches
# no other test's peers.
function(zuvo_gtest name dir)
  cmake_parse_arguments(ZT "OWN_NETWORK;OWN_SHM;OWN_NAMESPACES" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${dir}/test_*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ZUVO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
  if(NOT ZT_TIMEOUT)
    set(ZT_TIMEOUT 300)
  endif()
  if(NOT ZT_LABELS)
    set(ZT_LABELS unit)
  endif()
  # A folder may add labels to every program in it (the end-to-end tests: "e2e").
  list(APPEND ZT_LABELS ${ZUVO_GTEST_EXTRA_LABELS})
  if("peer" IN_LIST ZT_LABELS AND (ZT_OWN_NETWORK OR ZT_OWN_NAMESPACES))
    list(APPEND ZT_LABELS ownnet)
  endif()
  zuvo_test_program_wanted(_wanted ${name} "${ZT_LABELS}")
  if(NOT _wanted)
    return()
  endif()
  # Threaded tests are also built into the target threads_tests, which the
  # ThreadSanitizer build builds alone.
  if("threads" IN_LIST ZT_LABELS)
    set_property(GLOBAL APPEND PROPERTY ZUVO_THREADS_TESTS ${name})
  endif()
  set(_launch_options "")
  if(ZT_OWN_NETWORK)
    list(APPEND _launch_options OWN_NETWORK)
  endif()
  if(ZT_OWN_SHM)
    list(APPEND _launch_options OWN_SHM)
  endif()
  zuvo_test_launcher(_emulator ${_launch_options})
  if(_emulator)
    # Read by the discovery below: the program is listed and run through it.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_emulator}")
  endif()
  if(ZUVO_TEST_PER_SUITE)
    zuvo_register_suites(${name} ${ZT_TIMEOUT} "${ZT_LABELS}" "${_emulator}" "")
    return()
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ZT_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
  # Labels are set after discovery: a list of several labels does not survive
  # the discovery script's own argument passing.
  set(_label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${_label_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ZT_LABELS}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_label_file})
endfunction()

# zuvo_fuzz(NAME SOURCE LIBS...): a libFuzzer target, run for a bounded time by CTest
# over its seed corpus folder tests/fuzz/corpus/NAME when one exists.
set(ZUVO_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test command")
function(zuvo_fuzz name source)
  if(NOT ZUVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(_seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(_args -max_total_time=${ZUVO_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${_corpus})
  if(EXISTS ${_seeds})
    list(APPEND _args ${_seeds})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
            $<TARGET_FILE:${name}> ${_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  file(MAKE_DIRECTORY ${_corpus})
endfunction()

# zuvo_window_library(NAME [LIBS...]): a Qt Widgets library of every .cpp and .h
# in the calling folder (a window subsystem), linked with the window helpers
# (windowbase). New sources are picked up at the next build without editing
# CMake. The caller declares it an area (zuvo_area) once its sources are all given.
function(zuvo_window_library name)
  find_package(Qt5 5.12 REQUIRED COMPONENTS Core Gui Widgets Network)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUVO_WARNINGS})
  target_link_libraries(${name} PUBLIC windowbase Qt5::Widgets Qt5::Network ${ARGN})
endfunction()

# zuvo_private_mount_test(NAME TARGET [LABELS l1;l2] [TIMEOUT s]): the test
# program TARGET run by CTest as NAME in a mount namespace of its own, where
# it may mount small disks (tests/support/smalldisk.h); skipped where no
# namespace can be made.
function(zuvo_private_mount_test name target)
  cmake_parse_arguments(ZM "" "TIMEOUT" "LABELS" ${ARGN})
  if(NOT ZM_LABELS)
    set(ZM_LABELS unit)
  endif()
  if(NOT ZM_TIMEOUT)
    set(ZM_TIMEOUT 300)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zuvo_test_program_wanted(_wanted ${target} "${ZM_LABELS}")
  if(NOT _wanted)
    return()
  endif()
  # A threaded one is built and run by the ThreadSanitizer build too.
  if("threads" IN_LIST ZM_LABELS)
    set_property(GLOBAL APPEND PROPERTY ZUVO_THREADS_TESTS ${target})
  endif()
  add_test(NAME ${name}
    COMMAND sh -c "unshare -m --propagation private true 2>/dev/null || exit 77; exec unshare -m --propagation private env QT_QPA_PLATFORM=offscreen ZUVO_PRIVATE_MOUNTS=1 \"$0\""
            $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES LABELS "${ZM_LABELS}" TIMEOUT ${ZM_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()
