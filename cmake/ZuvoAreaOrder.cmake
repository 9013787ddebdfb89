# Build-time check of one area's includes (see zuvo_area in Zuvo.cmake):
# every #include "<folder>/<file>" whose path starts with one of the project's
# top folders (ROOTS) must name one of the folders the area may use (ALLOWED).
# A window area (WINDOW) may include of engine/ only the headers in FACES,
# whatever its links reach. Includes of a file beside the includer, of a
# generated form or of another library are not ours to check. Run with
# -DCONFIG=<area file> -DSTAMP=<file>.
cmake_minimum_required(VERSION 3.25)
include(${CONFIG})
set(_wrong "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _path "${line}")
    string(REGEX REPLACE "/.*" "" _root "${_path}")
    if(NOT _root IN_LIST ROOTS)
      continue()
    endif()
    get_filename_component(_folder "${_path}" DIRECTORY)
    if(WINDOW AND _root STREQUAL "engine")
      if(NOT _path IN_LIST FACES)
        string(APPEND _wrong "\n  ${file}: includes ${_path}, which a window reaches only through the host")
      endif()
    elseif(NOT _folder IN_LIST ALLOWED)
      string(APPEND _wrong "\n  ${file}: includes ${_path} (${_folder})")
    endif()
  endforeach()
endforeach()
if(_wrong)
  string(REPLACE ";" ", " _may "${ALLOWED}")
  message(FATAL_ERROR "${AREA} reaches past the area order; it may include only ${_may}:${_wrong}")
endif()
file(TOUCH ${STAMP})
