# What "cmake --install" puts where (GNU layout under CMAKE_INSTALL_PREFIX,
# /usr/local unless told otherwise), and the "uninstall" target that takes
# it away again:
#   bin/zuvolive                                  the program
#   share/applications/zuvolive.desktop           its desktop entry, the
#                                                 handler of "zuvo:" links
#   share/icons/hicolor/256x256/apps/zuvolive.png its icon
#   share/zuvolive/userguide.html                 the guide the Help menu opens
# The translations and the ringtone are compiled into the program.
include(GNUInstallDirs)

install(TARGETS zuvolive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zuvolive.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/guide/userguide.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zuvolive)

# The desktop entry names the program by the path it is installed to (the
# prefix given at install time, not at configure time), so that an install
# outside PATH opens links too. DESTDIR (a package's staging folder) is not
# part of that path.
install(CODE "
  set(_bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${_bindir}\")
    set(_bindir \"\${CMAKE_INSTALL_PREFIX}/\${_bindir}\")
  endif()
  set(ZUVO_EXEC \"\${_bindir}/zuvolive\")
  configure_file(\"${PROJECT_SOURCE_DIR}/resources/desktop/zuvolive.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/zuvolive.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/zuvolive.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The desktop's caches of entries and icons, refreshed where the tools are
# (a package's staging folder is left to the package's own scripts).
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(_update_desktop update-desktop-database)
    if(_update_desktop)
      execute_process(COMMAND \${_update_desktop} -q \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
    find_program(_update_icons gtk-update-icon-cache)
    if(_update_icons AND EXISTS \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/index.theme\")
      execute_process(COMMAND \${_update_icons} -q -t \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
    endif()
  endif()
")

# "uninstall": removes every file the last install listed in
# install_manifest.txt of this build folder (under DESTDIR when set).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DZUVO_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/ZuvoUninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
