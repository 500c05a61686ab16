# The site's page and its big files compressed, for servers that compress nothing (run with cmake -P
# once the page's program is linked, and whenever the page's own sources change; from web.cmake):
#   cmake -DSITE=build-web/site -DPAGE=src/platform/web/page -DWORK=DIR -DSITEPACK=host/velmora-sitepack
#         -DDATA=build-web/data [-DZOPFLI=/usr/bin/zopfli] [-DTERSER=/usr/bin/terser] -P web_pack.cmake
# The page's script is velmora-page.js: runs.js then page.js, one file. It and the program velmora.js
# are minified by terser when given (their names and spaces; what they do is the same), then they,
# velmora.wasm and velmora.data are each gzipped (by zopfli when given, whose gzip streams are about 6 %
# smaller than gzip -9's; else by CMake's own) into a file named by its content,
# velmora.<first 12 hex digits of its SHA-256>.<page.js|js|wasm|data>.gz, so a browser or a cache never
# pairs a stale copy with the rest of a new build; one already there is not made again. The names go
# into index.html, written here from PAGE/index.html: the one place that says which files make the
# site, read by the page as it arrives, so that it asks for them all at once. The plain velmora.js,
# .wasm and .data stay as the link made them, for browsers that cannot decompress (they are given the
# minified velmora-page.js too). Copies from earlier builds are removed. WORK holds what is made on
# the way.
# The data package is first packed by velmora-sitepack (SITEPACK, from DATA, the folder it was made of)
# so that it gzips smaller: its entry says so (form: 'vpk1', which the page restores) and gives the
# plain package's SHA-256, which the page checks the restored bytes against.
cmake_minimum_required(VERSION 3.20)
if(NOT IS_DIRECTORY "${SITE}" OR NOT EXISTS "${PAGE}/index.html" OR NOT WORK OR NOT EXISTS "${SITEPACK}"
   OR NOT IS_DIRECTORY "${DATA}")
  message(FATAL_ERROR "web_pack.cmake: SITE must name the built site, PAGE the page's sources, WORK a "
                      "folder, SITEPACK the data packer and DATA the data folder")
endif()
file(MAKE_DIRECTORY "${WORK}")

include("${CMAKE_CURRENT_LIST_DIR}/web_write.cmake")

# terser, from Debian, finds its own modules in /usr/share/nodejs.
function(minify from to)
  if(NOT TERSER)
    file(READ "${from}" text)
    velmora_write_site_file("${to}" "${text}")
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env NODE_PATH=/usr/share/nodejs
                          "${TERSER}" "${from}" --ecma 2020 --compress --mangle -o "${to}.part"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "web_pack.cmake: ${TERSER} could not minify ${from}")
  endif()
  file(READ "${to}.part" text)
  file(REMOVE "${to}.part")
  velmora_write_site_file("${to}" "${text}")
endfunction()

file(READ "${PAGE}/runs.js" runs_text)
file(READ "${PAGE}/page.js" page_text)
velmora_write_site_file("${WORK}/velmora-page.js" "${runs_text}\n${page_text}")
minify("${WORK}/velmora-page.js" "${SITE}/velmora-page.js")
minify("${SITE}/velmora.js" "${WORK}/velmora.js")

set(entries "")
set(kept "")
foreach(kind page js wasm data)
  if(kind STREQUAL "page")
    set(plain_name "velmora-page.js")
    set(suffix "page.js")
  else()
    set(plain_name "velmora.${kind}")
    set(suffix "${kind}")
  endif()
  set(plain "${SITE}/${plain_name}")
  if(kind STREQUAL "js")
    set(plain "${WORK}/velmora.js")  # minified
  endif()
  if(NOT EXISTS "${plain}")
    message(FATAL_ERROR "web_pack.cmake: ${plain} is missing")
  endif()
  set(source "${plain}")
  set(form "")
  if(kind STREQUAL "data")
    set(source "${WORK}/velmora.data.vpk")
    execute_process(COMMAND "${SITEPACK}" "${plain}" "${DATA}" "${source}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "web_pack.cmake: ${SITEPACK} could not pack ${plain}")
    endif()
    file(SHA256 "${plain}" whole)
    set(form ", form: 'vpk1', sha256: '${whole}'")
  endif()
  file(SHA256 "${source}" digest)
  string(SUBSTRING "${digest}" 0 12 digest)
  set(name "velmora.${digest}.${suffix}.gz")
  list(APPEND kept "${name}")
  if(NOT EXISTS "${SITE}/${name}")
    if(ZOPFLI)
      execute_process(COMMAND "${ZOPFLI}" -c "${source}" OUTPUT_FILE "${SITE}/${name}.part" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "web_pack.cmake: ${ZOPFLI} could not compress ${source}")
      endif()
    else()
      file(ARCHIVE_CREATE OUTPUT "${SITE}/${name}.part" PATHS "${source}" FORMAT raw COMPRESSION GZip
           COMPRESSION_LEVEL 9)
    endif()
    file(RENAME "${SITE}/${name}.part" "${SITE}/${name}")
  endif()
  file(SIZE "${plain}" size)
  string(APPEND entries "      ${kind}: {packed: '${name}', plain: '${plain_name}', size: ${size}${form}},\n")
endforeach()

file(GLOB packed RELATIVE "${SITE}" "${SITE}/velmora.*.gz")
foreach(name IN LISTS packed)
  if(NOT name IN_LIST kept)
    file(REMOVE "${SITE}/${name}")
  endif()
endforeach()
file(REMOVE "${SITE}/files.js" "${SITE}/page.js" "${SITE}/runs.js")  # an older build's

set(marker "<!-- The site's files: written here by the build. -->")
file(READ "${PAGE}/index.html" html)
string(FIND "${html}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web_pack.cmake: ${PAGE}/index.html lacks the line ${marker}")
endif()
set(table "<script>
  // Written by the build (cmake/web_pack.cmake): the page's script and the game's big files, each
  // gzipped under a name made from its content, and its plain name for browsers without
  // DecompressionStream. size: the bytes the gzipped copy gives (the scripts minified; the data once
  // restored); form: how the data was packed before it was gzipped (see page.js); sha256: the data's
  // digest.
  self.VelmoraFiles = {
${entries}  };
</script>")
string(REPLACE "${marker}" "${table}" html "${html}")
velmora_write_site_file("${SITE}/index.html" "${html}")
