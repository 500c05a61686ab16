# The Windows build, cross-compiled with MinGW-w64 (cmake/mingw-w64.cmake) by scripts/windows.sh.
# Included by the top-level CMakeLists.txt before any target is made. It makes:
#   game/velmora.exe        the game beside its data, made by the generator built for this machine
#                           (VELMORA_HOST_BIN), as in the native build
#   bin/velmora-replay.exe  the replay tool
#   velmora-windows.zip     (target velmora_zip) a folder Velmora/ with both programs, a fresh copy of the
#                           data, an empty user_data/ and README.txt
# Both programs are linked statically (they need only Windows' own DLLs) and carry the game's icon, made
# from the generated icon. The tests run under Wine: ctest starts them through wine-run.sh; besides the
# unit and end-to-end programs, windows.replay_traces compares velmora-replay.exe's traces with the
# Linux tool's and windows.game plays velmora.exe in an X server (tests/windows).
include_guard(GLOBAL)
enable_language(RC)

set(VELMORA_HOST_BIN "" CACHE PATH "Folder of the velmora-datagen built for this machine")
if(NOT EXISTS "${VELMORA_HOST_BIN}/velmora-datagen")
  message(FATAL_ERROR "windows.cmake: VELMORA_HOST_BIN must name the folder of a native velmora-datagen "
                      "(scripts/windows.sh builds one)")
endif()
set(VELMORA_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)

# The C and C++ runtimes, the threads library, SDL and zlib all go into the programs, without their
# symbols. zlib is asked for as the static library: the import library would make the programs need a
# zlib1.dll, which Wine has of its own but Windows does not.
add_link_options(-static -s)
set(ZLIB_USE_STATIC_LIBS ON)
if(ZLIB_LIBRARY_RELEASE MATCHES "[.]dll[.]a$")  # found by an older configuration of this folder
  unset(ZLIB_LIBRARY_RELEASE CACHE)
endif()

# The game's data, made on this machine by the native generator; the icon for the programs comes with it.
file(GLOB VELMORA_WINDOWS_STAGE_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/datagen/stages/*.txt)
set(VELMORA_DATA_STAMP ${CMAKE_BINARY_DIR}/velmora_data.stamp)
add_custom_command(
  OUTPUT ${VELMORA_DATA_STAMP}
  COMMAND ${VELMORA_HOST_BIN}/velmora-datagen ${VELMORA_GAME_DIR} --stages ${PROJECT_SOURCE_DIR}/tools/datagen/stages
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_DATA_STAMP}
  DEPENDS ${VELMORA_HOST_BIN}/velmora-datagen ${VELMORA_WINDOWS_STAGE_TEXTS}
  COMMENT "Generating the game data in ${VELMORA_GAME_DIR}"
  VERBATIM)
add_custom_target(velmora_data ALL DEPENDS ${VELMORA_DATA_STAMP})

# GoogleTest for Windows, built from Debian's sources of it (the package googletest) with its own
# warning settings.
if(VELMORA_TESTS)
  get_directory_property(velmora_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${velmora_options}")  # it names GTest::gtest itself
endif()

# Test folders left out under Wine: sdl and port drive the game in an X server with X tools (xdotool,
# xprop, Xvfb, a window manager) and POSIX processes; smoke starts the Linux game. The Windows game is
# played under Wine by the tests of tests/windows instead. data runs the generator, a tool of the build
# machine: its output is checked by the Linux build.
set(VELMORA_TEST_FOLDERS_LEFT_OUT sdl port smoke data)
# The soak test measures the heap and the resident memory through glibc and /proc; the animated picture's
# test reads the file back with Debian's Python (the Linux build checks the same writer).
set(VELMORA_TEST_FILES_LEFT_OUT reliability/soak_test.cpp e2e/apng_test.cpp)

# ctest and the test discovery run the programs under Wine, in a Wine folder of this build.
set(VELMORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(VELMORA_ALSA_CONFIG ${VELMORA_WINDOWS_DIR}/velmora-alsa.conf)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# The programs' resources: the icon (id 101, which is also what SDL gives the window), the manifest
# and the version shown in the file's properties.
set(VELMORA_ICON_FILE ${VELMORA_GAME_DIR}/icon/velmora.ico)
set(VELMORA_MANIFEST_FILE ${VELMORA_WINDOWS_DIR}/velmora.manifest)
set(VELMORA_RC_FILE ${CMAKE_BINARY_DIR}/velmora.rc)
configure_file(${VELMORA_WINDOWS_DIR}/velmora.rc.in ${VELMORA_RC_FILE} @ONLY)
set_source_files_properties(${VELMORA_RC_FILE} PROPERTIES
  OBJECT_DEPENDS "${VELMORA_DATA_STAMP};${VELMORA_MANIFEST_FILE}")

function(velmora_windows_programs)
  foreach(program velmora velmora-replay)
    target_sources(${program} PRIVATE ${VELMORA_RC_FILE})
    add_dependencies(${program} velmora_data)
  endforeach()
  # The game is a windowed program: no console window opens with it.
  set_target_properties(velmora PROPERTIES WIN32_EXECUTABLE ON)
  set_target_properties(velmora-autopilot PROPERTIES EXCLUDE_FROM_ALL ON)

  # The zip: a folder Velmora/ that runs as it is unpacked.
  set(package ${CMAKE_BINARY_DIR}/package)
  set(folder ${package}/Velmora)
  set(zip ${CMAKE_BINARY_DIR}/velmora-windows.zip)
  configure_file(${VELMORA_WINDOWS_DIR}/README.txt ${CMAKE_BINARY_DIR}/README.txt NEWLINE_STYLE CRLF)
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package} ${zip}
    COMMAND ${VELMORA_HOST_BIN}/velmora-datagen ${folder} --stages ${PROJECT_SOURCE_DIR}/tools/datagen/stages
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}/icon
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:velmora> $<TARGET_FILE:velmora-replay>
            ${CMAKE_BINARY_DIR}/README.txt ${folder}
    COMMAND ${CMAKE_COMMAND} -E chdir ${package} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Velmora
    DEPENDS velmora velmora-replay ${VELMORA_HOST_BIN}/velmora-datagen ${VELMORA_WINDOWS_STAGE_TEXTS}
            ${CMAKE_BINARY_DIR}/README.txt
    COMMENT "Packing ${zip}"
    VERBATIM)
  add_custom_target(velmora_zip ALL DEPENDS ${zip})

  # Under Wine: the replay tool's traces against the Linux tool's, and the game itself in an X server.
  if(VELMORA_TESTS)
    if(EXISTS "${VELMORA_HOST_BIN}/velmora-replay")
      add_test(NAME windows.replay_traces COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/web/replay_test.py)
      set_tests_properties(windows.replay_traces PROPERTIES LABELS windows TIMEOUT 600 ENVIRONMENT
        "VELMORA_NATIVE_REPLAY=${VELMORA_HOST_BIN}/velmora-replay;VELMORA_DATA=${VELMORA_GAME_DIR};VELMORA_OTHER_REPLAY=${CMAKE_BINARY_DIR}/wine-run.sh $<TARGET_FILE:velmora-replay>")
    endif()
    add_test(NAME windows.game COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows/game_test.py)
    set_tests_properties(windows.game PROPERTIES LABELS windows TIMEOUT 300 ENVIRONMENT
      "VELMORA_WINDOWS_PACKAGE=${folder};VELMORA_WINE_RUN=${CMAKE_BINARY_DIR}/wine-run.sh;VELMORA_NATIVE_REPLAY=${VELMORA_HOST_BIN}/velmora-replay")
    add_test(NAME windows.options COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows/options_test.py)
    set_tests_properties(windows.options PROPERTIES LABELS windows TIMEOUT 300 ENVIRONMENT
      "VELMORA_WINDOWS_PACKAGE=${folder};VELMORA_WINE_RUN=${CMAKE_BINARY_DIR}/wine-run.sh")
  endif()
endfunction()
cmake_language(DEFER CALL velmora_windows_programs)
