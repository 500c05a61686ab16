# The browser build, configured with Emscripten by scripts/web.sh. Included by the top-level
# CMakeLists.txt after the game, the memory device and the replay tool are defined. It makes:
#   site/        the page: index.html, velmora-page.js (runs.js and page.js), audio.js, favicon.png, and
#                velmora.js, velmora.wasm and velmora.data (the game with the browser device, and its
#                packaged data), those four also gzipped under names from their content, which index.html
#                gives; for installing and playing offline, manifest.webmanifest, its icons, offline.js
#                and service-worker.js
#   velmora-replay.js (+ .wasm)   the replay tool for Node, on the real file system
# The data comes from the generator built for this machine (VELMORA_HOST_BIN), as in the native build.
include_guard(GLOBAL)

set(VELMORA_HOST_BIN "" CACHE PATH "Folder of the velmora-datagen and velmora-sitepack built for this machine")
if(NOT EXISTS "${VELMORA_HOST_BIN}/velmora-datagen" OR NOT EXISTS "${VELMORA_HOST_BIN}/velmora-sitepack")
  message(FATAL_ERROR "web.cmake: VELMORA_HOST_BIN must name the folder of a native velmora-datagen and "
                      "velmora-sitepack (scripts/web.sh builds them)")
endif()

set(VELMORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(VELMORA_WEB_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${VELMORA_SITE_DIR})

# The game's data, made afresh (never a player's folder), and the page's icons from it.
file(GLOB VELMORA_WEB_STAGE_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/datagen/stages/*.txt)
set(VELMORA_WEB_DATA_STAMP ${CMAKE_BINARY_DIR}/web_data.stamp)
add_custom_command(
  OUTPUT ${VELMORA_WEB_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VELMORA_WEB_DATA_DIR}
  COMMAND ${VELMORA_HOST_BIN}/velmora-datagen ${VELMORA_WEB_DATA_DIR}
          --stages ${PROJECT_SOURCE_DIR}/tools/datagen/stages --web-icons ${VELMORA_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_WEB_DATA_DIR}/icon/velmora.png ${VELMORA_SITE_DIR}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_WEB_DATA_STAMP}
  DEPENDS ${VELMORA_HOST_BIN}/velmora-datagen ${VELMORA_WEB_STAGE_TEXTS}
  COMMENT "Generating the game data for the page in ${VELMORA_WEB_DATA_DIR}"
  VERBATIM)
add_custom_target(velmora_web_data DEPENDS ${VELMORA_WEB_DATA_STAMP})

# The browser device, beside the SDL and memory devices.
file(GLOB VELMORA_WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(velmora_web STATIC ${VELMORA_WEB_SOURCES})
target_link_libraries(velmora_web PUBLIC velmora_port velmora_platform)

# The page's program. The device runs the game's loop a turn at a time (web_main.cpp), so nothing waits
# on the page's thread; user_data/ is read from the browser's store before main (web_files.pre.js).
set(VELMORA_WEB_PRE_JS ${PROJECT_SOURCE_DIR}/src/platform/web/web_files.pre.js)
add_executable(velmora_page ${PROJECT_SOURCE_DIR}/src/web_main.cpp)
target_link_libraries(velmora_page PRIVATE velmora_game velmora_web)
set_target_properties(velmora_page PROPERTIES OUTPUT_NAME velmora RUNTIME_OUTPUT_DIRECTORY ${VELMORA_SITE_DIR})
foreach(folder bmp wave data)
  list(APPEND VELMORA_WEB_PACKAGE "SHELL:--preload-file ${VELMORA_WEB_DATA_DIR}/${folder}@/game/${folder}")
endforeach()
list(APPEND VELMORA_WEB_PACKAGE "SHELL:--preload-file ${VELMORA_WEB_DATA_DIR}/Setting.ini@/game/Setting.ini")
target_link_options(velmora_page PRIVATE
  -sENVIRONMENT=web
  "SHELL:--pre-js ${VELMORA_WEB_PRE_JS}"
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[]
  -lidbfs.js
  ${VELMORA_WEB_PACKAGE})
add_dependencies(velmora_page velmora_web_data)
# Relinked when the data changes, since the data package is made at the link.
set_property(TARGET velmora_page APPEND PROPERTY LINK_DEPENDS ${VELMORA_WEB_DATA_STAMP} ${VELMORA_WEB_PRE_JS})
# The page's script (runs.js and page.js as one), the program, its WebAssembly and the data package
# (packed first by velmora-sitepack) gzipped under names made from their content, and index.html naming
# them (see web_pack.cmake): made again when the program is linked or the page's sources change.
find_program(VELMORA_ZOPFLI zopfli)
find_program(VELMORA_TERSER terser)
set(VELMORA_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/src/platform/web/page)
add_custom_command(
  OUTPUT ${VELMORA_SITE_DIR}/index.html ${VELMORA_SITE_DIR}/velmora-page.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VELMORA_SITE_DIR} -DPAGE=${VELMORA_WEB_PAGE_DIR}
          -DWORK=${CMAKE_BINARY_DIR}/web_pack -DZOPFLI=${VELMORA_ZOPFLI} -DTERSER=${VELMORA_TERSER}
          -DSITEPACK=${VELMORA_HOST_BIN}/velmora-sitepack -DDATA=${VELMORA_WEB_DATA_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/web_pack.cmake
  DEPENDS velmora_page ${VELMORA_HOST_BIN}/velmora-sitepack ${VELMORA_WEB_PAGE_DIR}/index.html
          ${VELMORA_WEB_PAGE_DIR}/page.js
          ${VELMORA_WEB_PAGE_DIR}/runs.js ${PROJECT_SOURCE_DIR}/cmake/web_pack.cmake
          ${PROJECT_SOURCE_DIR}/cmake/web_write.cmake
  COMMENT "Compressing the site's script and big files"
  VERBATIM)
add_custom_target(velmora_web_pack ALL DEPENDS ${VELMORA_SITE_DIR}/index.html)

# The page's own files beside; installing and playing offline: the manifest, the worker's installer,
# and the worker itself, written last, from whatever the site folder then holds (web_offline.cmake).
foreach(file audio.js manifest.webmanifest offline.js)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/web/page/${file} ${VELMORA_SITE_DIR}/${file} COPYONLY)
endforeach()
add_custom_target(velmora_web_offline ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${VELMORA_SITE_DIR}
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/src/platform/web/page/service-worker.js
          -P ${PROJECT_SOURCE_DIR}/cmake/web_offline.cmake
  COMMENT "Writing the site's service worker"
  VERBATIM)
# Every other target that writes into the site comes first.
add_dependencies(velmora_web_offline velmora_page velmora_web_data velmora_web_pack)

# The replay tool for Node: the memory device, real files through Node, the exit status passed on.
# Node's fetch cannot read a local file, so the WebAssembly is read and compiled at once instead.
set_target_properties(velmora-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(velmora-replay PRIVATE
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
set_target_properties(velmora-autopilot PROPERTIES EXCLUDE_FROM_ALL ON)

# The browser build's tests (scripts/test.sh runs them with ctest in build-web/): the replay tool in
# WebAssembly against the native one, and the page played in headless Chromium. They need the native
# replay tool beside the generator, and Debian's python3 (which has python3-selenium).
if(EXISTS "${VELMORA_HOST_BIN}/velmora-replay")
  enable_testing()
  set(VELMORA_WEB_TEST_ENV
    "VELMORA_NATIVE_REPLAY=${VELMORA_HOST_BIN}/velmora-replay"
    "VELMORA_WASM_REPLAY=$<TARGET_FILE:velmora-replay>"
    "VELMORA_DATA=${VELMORA_WEB_DATA_DIR}"
    "VELMORA_SITE=${VELMORA_SITE_DIR}"
    "VELMORA_E2E_DIR=${PROJECT_SOURCE_DIR}/tests/e2e")
  foreach(name replay play record failure paced touch options offline runs packed_data)
    add_test(NAME web.${name} COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/web/${name}_test.py)
    set_tests_properties(web.${name} PROPERTIES ENVIRONMENT "${VELMORA_WEB_TEST_ENV}" TIMEOUT 300 LABELS web)
  endforeach()
else()
  message(STATUS "web.cmake: no native velmora-replay in ${VELMORA_HOST_BIN}: the browser tests are left out")
endif()
