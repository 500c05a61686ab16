# Installing the game (cmake --install BUILD [--prefix DIR]):
#   bin/velmora                           the launcher: runs the game from the player's own data folder
#   bin/velmora-replay                    the replay tool (for the flight recorder's last-run.replay)
#   libexec/velmora/velmora               the game program
#   share/velmora/                        the generated data: bmp/ wave/ data/ icon/ Setting.ini
#   share/applications/velmora.desktop    the menu entry
#   share/icons/hicolor/NxN/apps/velmora.png    the icon, 16 to 256 pixels
#   share/metainfo/ID.metainfo.xml        the software centre's listing (cmake/package.cmake)
#   share/man/man6/                       the manual pages velmora.6 and velmora-replay.6
# The Debian package (VELMORA_PACKAGE, cmake/package.cmake) lays it out as Debian lays out games: both
# commands in games/, the program in libexec/velmora/ as above, the data in share/games/velmora/, the manual
# pages compressed, and the copyright and the changelog in share/doc/velmora/.
# The installation can be moved: the launcher finds the program and the data from its own place. Only the
# menu entry names the launcher by its full path, written when installing.
# Included by the top-level CMakeLists.txt, anywhere in it: the rules are made when that file has been read
# to its end, once the game, its data and the tools are defined.
include_guard(GLOBAL)
include(GNUInstallDirs)
get_filename_component(VELMORA_TOP_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(velmora_install)
  if(NOT VELMORA_SDL OR WIN32)
    return()  # without the SDL device there is no game to install; Windows has its zip
  endif()
  if(NOT DEFINED VELMORA_GAME_DIR)
    set(VELMORA_GAME_DIR ${CMAKE_BINARY_DIR}/game)
  endif()

  if(VELMORA_PACKAGE)
    set(VELMORA_INSTALL_BIN_DIR games)
    set(VELMORA_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
    set(VELMORA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/velmora)
  else()
    set(VELMORA_INSTALL_BIN_DIR ${CMAKE_INSTALL_BINDIR})
    set(VELMORA_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
    set(VELMORA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
  endif()

  # The game program and its data.
  install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_PROGRAM_DIR})
  install(DIRECTORY ${VELMORA_GAME_DIR}/bmp ${VELMORA_GAME_DIR}/wave ${VELMORA_GAME_DIR}/data ${VELMORA_GAME_DIR}/icon
          DESTINATION ${VELMORA_INSTALL_DATA_DIR})
  install(FILES ${VELMORA_GAME_DIR}/Setting.ini DESTINATION ${VELMORA_INSTALL_DATA_DIR})
  install(TARGETS velmora-replay RUNTIME DESTINATION ${VELMORA_INSTALL_BIN_DIR})
  if(VELMORA_PACKAGE)
    # Stripped as Debian strips programs: the symbols and the compiler's notes go.
    foreach(program ${VELMORA_INSTALL_PROGRAM_DIR}/velmora ${VELMORA_INSTALL_BIN_DIR}/velmora-replay)
      install(CODE "
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\" RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"could not strip ${program}\")
        endif()
      ")
    endforeach()
  endif()

  # The icon at every size of the theme, made by the data generator (tools/datagen/icon.cpp).
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  # The listing, the manual pages, and the package's own documents (cmake/package.cmake).
  install(FILES ${VELMORA_PACKAGING_BUILT}/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(page ${VELMORA_MANUALS})
    if(VELMORA_PACKAGE)
      install(FILES ${VELMORA_PACKAGING_BUILT}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    else()
      install(FILES ${VELMORA_PACKAGING_BUILT}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    endif()
  endforeach()
  if(VELMORA_PACKAGE)
    install(FILES ${VELMORA_PACKAGING_DIR}/copyright ${VELMORA_PACKAGING_BUILT}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)
  endif()

  # The launcher, told where the program and the data lie relative to the prefix (or absolutely, when the
  # install folders were given as absolute paths).
  if(IS_ABSOLUTE "${VELMORA_INSTALL_BIN_DIR}")
    message(FATAL_ERROR "install.cmake: CMAKE_INSTALL_BINDIR must be relative to the prefix")
  endif()
  file(RELATIVE_PATH VELMORA_BIN_TO_PREFIX "/prefix/${VELMORA_INSTALL_BIN_DIR}" "/prefix")
  set(VELMORA_LAUNCH_PROGRAM ${VELMORA_INSTALL_PROGRAM_DIR}/velmora)
  set(VELMORA_LAUNCH_DATA ${VELMORA_INSTALL_DATA_DIR})
  set(VELMORA_LAUNCHER_BUILT ${CMAKE_BINARY_DIR}/packaging/velmora)
  configure_file(${VELMORA_TOP_DIR}/packaging/velmora.in ${VELMORA_LAUNCHER_BUILT} @ONLY)
  install(PROGRAMS ${VELMORA_LAUNCHER_BUILT} DESTINATION ${VELMORA_INSTALL_BIN_DIR})

  # The menu entry runs the launcher where it was installed: its path is known only when installing
  # (the prefix may be given then), so the file is written then, in a folder of its own for each place
  # installed to, so that installs to two places at once (the tests do) do not write the same file.
  install(CODE "
    set(VELMORA_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_BIN_DIR}/velmora\")
    string(MD5 place \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(built \"${CMAKE_BINARY_DIR}/packaging/menu-\${place}\")
    configure_file(\"${VELMORA_TOP_DIR}/packaging/velmora.desktop.in\" \"\${built}/velmora.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
         FILES \"\${built}/velmora.desktop\")
    file(REMOVE_RECURSE \"\${built}\")
  ")
endfunction()
cmake_language(DEFER CALL velmora_install)
