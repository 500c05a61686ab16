# The site's big files compressed, for servers that compress nothing (run with cmake -P after the page's
# link, from web.cmake):
#   cmake -DSITE=build-web/site -DSITEPACK=host/velmora-sitepack -DDATA=build-web/data -DWORK=build-web
#         [-DZOPFLI=/usr/bin/zopfli] -P web_pack.cmake
# velmora.js, velmora.wasm and velmora.data are each gzipped (by zopfli when given, whose gzip streams
# are about 6 % smaller than gzip -9's; else by CMake's own) into a file named by its content,
# velmora.<first 12 hex digits of its SHA-256>.<js|wasm|data>.gz, so a browser or a cache never pairs a
# stale copy with the rest of a new build. The names go into files.js, the one place that says which
# files make the site (page.js reads it; so may a worker that keeps the site). The plain files stay for
# browsers that cannot decompress. Copies from earlier builds are removed.
# The data package is first packed by velmora-sitepack (from DATA, the folder it was made of, into WORK)
# so that it gzips smaller: its entry says so (form: 'vpk1', which the page restores) and gives the
# plain package's SHA-256, which the page checks the restored bytes against.
if(NOT IS_DIRECTORY "${SITE}" OR NOT EXISTS "${SITEPACK}" OR NOT IS_DIRECTORY "${DATA}" OR NOT IS_DIRECTORY "${WORK}")
  message(FATAL_ERROR "web_pack.cmake: SITE must name the built site, SITEPACK the packer, DATA the data "
                      "folder and WORK a folder for the packed data")
endif()

file(GLOB stale "${SITE}/velmora.*.gz")
if(stale)
  file(REMOVE ${stale})
endif()

set(entries "")
foreach(kind js wasm data)
  set(plain "${SITE}/velmora.${kind}")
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
  set(name "velmora.${digest}.${kind}.gz")
  # Written beside under a temporary name, then renamed: a half-written file never has the real one.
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
  file(SIZE "${plain}" size)
  string(APPEND entries "    ${kind}: {packed: '${name}', plain: 'velmora.${kind}', size: ${size}${form}},\n")
endforeach()

set(text "// Made by the build (cmake/web_pack.cmake): the site's big files, each gzipped under a name made
// from its content, and its plain name for browsers without DecompressionStream. size: the plain bytes;
// form: how the gzipped bytes were packed before (see page.js), sha256: the plain bytes' digest.
self.VelmoraFiles = {\n${entries}};\n")
file(WRITE "${SITE}/files.js.part" "${text}")
file(RENAME "${SITE}/files.js.part" "${SITE}/files.js")
