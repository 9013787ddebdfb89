# The area order's check on small fixture trees (areaorder/): what an area's
# files may include at build time, and the declaration order at configure
# time. Run by CTest with -DSCRIPT=<the check> -DZUVO_CMAKE=<Zuvo.cmake>
# -DFIXTURES=<areaorder folder> -DWORK=<scratch folder>, and the area files
# the build wrote for the host's session, its link part, its call part, its
# recorder part, its player part, the companion video, the audio side, the
# heartbeats' thread, the host's questions and the host's face
# (-DHOST_SESSION_AREA, -DHOST_LINKS_AREA, -DHOST_CALL_AREA,
# -DHOST_RECORDING_AREA, -DHOST_PLAYBACK_AREA, -DHOST_VIDEO_AREA,
# -DHOST_AUDIOSIDE_AREA, -DHOST_HEARTBEAT_AREA, -DHOST_USERQUESTION_AREA,
# -DHOST_AREA).
cmake_minimum_required(VERSION 3.25)
set(_failures "")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ROOTS "lower;upper;side;window;engine")

# Runs the check on the case written to CONFIG and adds to _failures where
# it did not end as EXPECTED ("pass", or the text the failure must show).
function(run_check name config stamp expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DSTAMP=${stamp} -P ${SCRIPT}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  # CMake wraps a message's lines: compare with single spaces.
  string(REGEX REPLACE "[ \t\n]+" " " _err "${_err}")
  if(expected STREQUAL "pass")
    if(NOT _result EQUAL 0 OR NOT EXISTS ${stamp})
      set(_failures "${_failures}\n${name}: expected to pass, got ${_result}: ${_err}" PARENT_SCOPE)
    endif()
  else()
    string(FIND "${_err}" "${expected}" _at)
    if(_result EQUAL 0 OR EXISTS ${stamp} OR _at LESS 0)
      set(_failures "${_failures}\n${name}: expected to fail with \"${expected}\", got ${_result}: ${_err}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# One case: its name, the files checked, the folders allowed, "pass" or the
# text the failure must show, and for a window area the engine headers it
# may include.
function(check_case name files allowed expected)
  set(_window "")
  if(ARGC GREATER 4)
    set(_window "set(WINDOW ON)\nset(FACES \"${ARGV4}\")\n")
  endif()
  set(_config ${WORK}/${name}.cmake)
  set(_stamp ${WORK}/${name}.stamp)
  set(_files "")
  foreach(file IN LISTS files)
    if(NOT IS_ABSOLUTE ${file})
      set(file ${FIXTURES}/${file})
    endif()
    list(APPEND _files ${file})
  endforeach()
  set(files ${_files})
  file(WRITE ${_config} "set(AREA \"${name}\")\nset(ALLOWED \"${allowed}\")\nset(ROOTS \"${ROOTS}\")\nset(FILES \"${files}\")\n${_window}")
  run_check(${name} ${_config} ${_stamp} "${expected}")
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

# Its own folder, a header beside it, a generated form, another library's
# header and a system header: nothing to object to.
check_case(own "lower/lower.h" "lower" pass)
# A lower area including a higher one (with spaces around the #).
check_case(lowerincludeshigher "lower/wrong.cpp" "lower"
  "lower/wrong.cpp: includes upper/upper.h (upper)")
# The higher area including the lower one it links.
check_case(higherincludeslower "upper/upper.h" "upper;lower" pass)
# Siblings: neither may include the other.
check_case(sibling "upper/sibling.cpp" "upper;lower" "upper/sibling.cpp: includes side/side.h (side)")
# Every file is read, not only the first.
check_case(secondfile "lower/lower.h;upper/sibling.cpp" "upper;lower"
  "upper/sibling.cpp: includes side/side.h (side)")
# A folder that is allowed as the face of an area does not allow its own
# subfolders, and the message names what the area may include.
check_case(subfolder "upper/upper.h" "upper;lower/records"
  "may include only upper, lower/records:")
# A window includes the engine's faces named for it; any other engine header
# is refused though its links reach the folder, and the file and the include
# are named. An area that is no window may include what its links reach.
check_case(windowface "window/face.cpp" "window;engine/files;engine/base" pass "engine/files/face.h")
check_case(windowpastface "window/past.cpp" "window;engine/files;engine/base"
  "window/past.cpp: includes engine/base/inner.h, which a window reaches only through the host" "engine/files/face.h")
check_case(notawindow "window/past.cpp" "window;engine/files;engine/base" pass)

# The build's own list: the engine headers of plain values and helpers that
# the host declares for the windows (or Qt gives them) are refused to a
# window, each in a file of its own.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURES}/project -B ${WORK}/project-faces
  -DZUVO_CMAKE=${ZUVO_CMAKE} -DCASE=faces
  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX MATCH "window faces: [^\n]*" _faces "${_out}")
string(REPLACE "window faces: " "" _faces "${_faces}")
if(NOT _result EQUAL 0 OR NOT _faces)
  string(APPEND _failures "\nfaces: the build's list of window faces not found, got ${_result}: ${_out}${_err}")
endif()
set(_hostonly engine/base/protocolcode.h engine/base/enginesettings.h engine/base/presencestate.h
  engine/base/clock.h engine/base/privatefolder.h engine/dsp/meters.h)
foreach(header IN LISTS _hostonly)
  string(REGEX REPLACE "[/.]" "_" _name "${header}")
  set(_file ${WORK}/window/${_name}.cpp)
  file(WRITE ${_file} "#include \"window/face.h\"\n#include \"${header}\"\n")
  check_case(hostonly_${_name} "${_file}" "window;engine/base;engine/dsp;engine/phonebook"
    "${_file}: includes ${header}, which a window reaches only through the host" "${_faces}")
endforeach()
# A face that stays on the build's list still passes (the list was read whole).
file(WRITE ${WORK}/window/linkstats.cpp "#include \"engine/base/linkstats.h\"\n")
check_case(buildface "${WORK}/window/linkstats.cpp" "window;engine/base" pass "${_faces}")

# Declared bottom up, the upper area may include the lower one's folder;
# declared top down, configuring stops.
foreach(case bottomup topdown)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURES}/project -B ${WORK}/project-${case}
    -DZUVO_CMAKE=${ZUVO_CMAKE} -DCASE=${case}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REGEX REPLACE "[ \t\n]+" " " _err "${_err}")
  if(case STREQUAL "bottomup")
    string(FIND "${_out}" "upper may include: upper;lower" _at)
    if(NOT _result EQUAL 0 OR _at LESS 0)
      string(APPEND _failures "\n${case}: expected to configure with upper over lower, got ${_result}: ${_out}${_err}")
    endif()
  else()
    string(FIND "${_err}" "upper links lower, which is not an area declared before it" _at)
    if(_result EQUAL 0 OR _at LESS 0)
      string(APPEND _failures "\n${case}: expected to stop on the order, got ${_result}: ${_out}${_err}")
    endif()
  endif()
endforeach()

# The host's parts as this build declares them: the check runs with the area
# file the build wrote (what the part may include, the project's top
# folders), on its own files and on files that reach past it.
function(check_built_area name area_file files expected)
  include(${area_file})
  set(_config ${WORK}/${name}.cmake)
  set(_stamp ${WORK}/${name}.stamp)
  if(NOT files)
    set(files "${FILES}")
  endif()
  file(WRITE ${_config} "set(AREA \"${AREA}\")\nset(ALLOWED \"${ALLOWED}\")\nset(ROOTS \"${ROOTS}\")\nset(FILES \"${files}\")\n")
  run_check(${name} ${_config} ${_stamp} "${expected}")
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

# A part of the host: its area (AREA_FILE) passes as built; a file of
# FOLDER that includes the headers listed after BELOW passes; each header
# listed after REFUSED, included beside the part's own headers (OWN), is
# refused.
function(check_part prefix area_file folder)
  cmake_parse_arguments(PART "" "" "OWN;BELOW;REFUSED" ${ARGN})
  check_built_area(${prefix} "${area_file}" "" pass)
  if(PART_BELOW)
    set(_text "")
    foreach(header IN LISTS PART_BELOW)
      string(APPEND _text "#include \"${header}\"\n")
    endforeach()
    set(_file ${WORK}/${folder}/below.cpp)
    file(WRITE ${_file} "${_text}")
    check_built_area(${prefix}_below "${area_file}" "${_file}" pass)
  endif()
  set(_own "")
  foreach(header IN LISTS PART_OWN)
    string(APPEND _own "#include \"${header}\"\n")
  endforeach()
  foreach(header IN LISTS PART_REFUSED)
    string(REGEX REPLACE "[/.]" "_" _name "${header}")
    set(_file ${WORK}/${folder}/${_name}.cpp)
    file(WRITE ${_file} "${_own}#include \"${header}\"\n")
    get_filename_component(_folder ${header} DIRECTORY)
    check_built_area(${prefix}_${_name} "${area_file}" "${_file}" "${_file}: includes ${header} (${_folder})")
  endforeach()
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${HOST_SESSION_AREA}" OR NOT EXISTS "${HOST_LINKS_AREA}" OR NOT EXISTS "${HOST_CALL_AREA}"
   OR NOT EXISTS "${HOST_RECORDING_AREA}" OR NOT EXISTS "${HOST_PLAYBACK_AREA}" OR NOT EXISTS "${HOST_VIDEO_AREA}"
   OR NOT EXISTS "${HOST_AUDIOSIDE_AREA}" OR NOT EXISTS "${HOST_HEARTBEAT_AREA}" OR NOT EXISTS "${HOST_USERQUESTION_AREA}"
   OR NOT EXISTS "${HOST_AREA}")
  string(APPEND _failures "\nhost: the build's area files of the host are missing (${HOST_SESSION_AREA}, ${HOST_LINKS_AREA}, ${HOST_CALL_AREA}, ${HOST_RECORDING_AREA}, ${HOST_PLAYBACK_AREA}, ${HOST_VIDEO_AREA}, ${HOST_AUDIOSIDE_AREA}, ${HOST_HEARTBEAT_AREA}, ${HOST_USERQUESTION_AREA}, ${HOST_AREA})")
else()
  # The session reaching up into the host's face, the call part, the link
  # part or a code the face declares.
  check_part(hostsession "${HOST_SESSION_AREA}" host/session OWN host/session/enginesession.h
    REFUSED host/livehost.h host/call/callcontrol.h host/links/hostlink.h host/links/linkstate.h)
  # The link part sits on the session; reaching up into the host's face, the
  # call part or the audio side is refused (nor does the service endpoints'
  # area it links open a way).
  check_part(hostlinks "${HOST_LINKS_AREA}" host/links OWN host/session/enginesession.h host/links/linkstate.h
    REFUSED host/livehost.h host/call/callcontrol.h host/audioside/audioside.h host/useragent.h)
  # The call part drives the session, the link part and the audio side;
  # reaching up into the host's face (its object, a value it declares for
  # the windows) or a sibling part's folder is refused.
  check_part(hostcall "${HOST_CALL_AREA}" host/call OWN host/call/callcontrol.h
    BELOW host/session/enginesession.h host/links/hostlink.h host/links/linkstatus.h host/audioside/audioside.h
    REFUSED host/livehost.h host/peerpresence.h host/playback/player.h host/recording/hostrecorder.h)
  # The recorder part sits on the session, the link state's codes, the
  # heartbeats' thread and the recording writer.
  check_part(hostrecording "${HOST_RECORDING_AREA}" host/recording OWN host/recording/hostrecorder.h
    BELOW host/session/enginesession.h host/links/linkstate.h host/heartbeat/timerthread.h host/recordfile/recordfile.h
    REFUSED host/livehost.h host/userquestion/userquestion.h host/call/callcontrol.h host/playback/player.h)
  # The player part sits on the session, the link state's view, the
  # heartbeats' thread, the host's questions and the companion video.
  check_part(hostplayback "${HOST_PLAYBACK_AREA}" host/playback OWN host/playback/player.h
    BELOW host/session/enginesession.h host/links/linkstatus.h host/heartbeat/timerthread.h
          host/userquestion/userquestion.h host/video/playvideo.h host/video/videodecoder.h
    REFUSED host/livehost.h host/call/callcontrol.h host/recording/hostrecorder.h host/audioside/audioside.h)
  # The companion video sits on its decoder, its RTP receiver and the MP4
  # container; it measures through the meter it is handed, so the host's
  # face, the player part above it or the session is refused.
  check_part(hostvideo "${HOST_VIDEO_AREA}" host/video OWN host/video/videodecoder.h
    REFUSED host/livehost.h host/playback/player.h host/session/enginesession.h)
  # The audio side sits on the engine, the session its slots feed and the
  # audio device layers; the host's face, the call part above it, the link
  # part, the recorder and the player (which its slots reach only through
  # the route the face wires) are refused.
  check_part(hostaudioside "${HOST_AUDIOSIDE_AREA}" host/audioside OWN host/audioside/audioside.h
    BELOW host/session/enginesession.h host/audio/audioslots.h host/audio/inputpacer.h
          host/audio/toolkit/audiodevice.h
    REFUSED host/livehost.h host/call/callcontrol.h host/links/hostlink.h host/recording/hostrecorder.h
            host/playback/player.h)
  # The heartbeats' thread and the host's questions use nothing of ours:
  # every part that uses them, and the face, is refused to them.
  check_part(hostheartbeat "${HOST_HEARTBEAT_AREA}" host/heartbeat OWN host/heartbeat/timerthread.h
    REFUSED host/livehost.h host/recording/hostrecorder.h host/playback/player.h host/session/enginesession.h)
  check_part(hostuserquestion "${HOST_USERQUESTION_AREA}" host/userquestion OWN host/userquestion/userquestion.h
    REFUSED host/livehost.h host/playback/player.h host/call/callcontrol.h)
  # The face sits above the session, the link part, the call part, the
  # recorder part and the player part: it may include them.
  set(_file ${WORK}/host/face.cpp)
  file(WRITE ${_file} "#include \"host/session/enginesession.h\"\n#include \"host/session/sendformat.h\"\n#include \"host/links/hostlink.h\"\n#include \"host/links/linkstate.h\"\n#include \"host/call/callcontrol.h\"\n#include \"host/call/callhost.h\"\n#include \"host/recording/hostrecorder.h\"\n#include \"host/playback/player.h\"\n#include \"host/video/videortpmeter.h\"\n#include \"host/userquestion/userquestion.h\"\n")
  check_built_area(hostface "${HOST_AREA}" "${_file}" pass)
endif()

if(_failures)
  message(FATAL_ERROR "area order check:${_failures}")
endif()
message(STATUS "area order check: every case as expected")
