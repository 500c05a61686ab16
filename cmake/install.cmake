# Installing the game (cmake --install BUILD [--prefix DIR]):
#   bin/velmora                           the launcher: runs the game from the player's own data folder
#   bin/velmora-replay                    the replay tool (for the flight recorder's last-run.replay)
#   libexec/velmora/velmora               the game program
#   share/velmora/                        the generated data: bmp/ wave/ data/ icon/ Setting.ini
#   share/applications/velmora.desktop    the menu entry
#   share/icons/hicolor/64x64/apps/velmora.png
# The installation can be moved: the launcher finds the program and the data from its own place. Only the
# menu entry names the launcher by its full path, written when installing.
# Included by the top-level CMakeLists.txt, anywhere in it: the rules are made when that file has been read
# to its end, once the game, its data and the tools are defined.
include_guard(GLOBAL)
include(GNUInstallDirs)
get_filename_component(VELMORA_TOP_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(velmora_install)
  if(NOT VELMORA_SDL)
    return()  # without the SDL device there is no game to install
  endif()
  if(NOT DEFINED VELMORA_GAME_DIR)
    set(VELMORA_GAME_DIR ${CMAKE_BINARY_DIR}/game)
  endif()

  set(VELMORA_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
  set(VELMORA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)

  # The game program and its data.
  install(PROGRAMS $<TARGET_FILE:velmora> DESTINATION ${VELMORA_INSTALL_PROGRAM_DIR})
  install(DIRECTORY ${VELMORA_GAME_DIR}/bmp ${VELMORA_GAME_DIR}/wave ${VELMORA_GAME_DIR}/data ${VELMORA_GAME_DIR}/icon
          DESTINATION ${VELMORA_INSTALL_DATA_DIR})
  install(FILES ${VELMORA_GAME_DIR}/Setting.ini DESTINATION ${VELMORA_INSTALL_DATA_DIR})
  install(FILES ${VELMORA_GAME_DIR}/icon/velmora.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
  install(PROGRAMS $<TARGET_FILE:velmora-replay> DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The launcher, told where the program and the data lie relative to the prefix (or absolutely, when the
  # install folders were given as absolute paths).
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "install.cmake: CMAKE_INSTALL_BINDIR must be relative to the prefix")
  endif()
  file(RELATIVE_PATH VELMORA_BIN_TO_PREFIX "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix")
  set(VELMORA_LAUNCH_PROGRAM ${VELMORA_INSTALL_PROGRAM_DIR}/velmora)
  set(VELMORA_LAUNCH_DATA ${VELMORA_INSTALL_DATA_DIR})
  set(VELMORA_LAUNCHER_BUILT ${CMAKE_BINARY_DIR}/packaging/velmora)
  configure_file(${VELMORA_TOP_DIR}/packaging/velmora.in ${VELMORA_LAUNCHER_BUILT} @ONLY)
  install(PROGRAMS ${VELMORA_LAUNCHER_BUILT} DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The menu entry runs the launcher where it was installed: its path is known only when installing
  # (the prefix may be given then), so the file is written then.
  set(VELMORA_DESKTOP_BUILT ${CMAKE_BINARY_DIR}/packaging/velmora.desktop)
  install(CODE "
    set(VELMORA_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora\")
    configure_file(\"${VELMORA_TOP_DIR}/packaging/velmora.desktop.in\" \"${VELMORA_DESKTOP_BUILT}\" @ONLY)
  ")
  install(FILES ${VELMORA_DESKTOP_BUILT} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endfunction()
cmake_language(DEFER CALL velmora_install)
