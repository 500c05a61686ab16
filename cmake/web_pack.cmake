# The site's big files compressed, for servers that compress nothing (run with cmake -P after the page's
# link, from web.cmake):
#   cmake -DSITE=build-web/site [-DZOPFLI=/usr/bin/zopfli] -P web_pack.cmake
# velmora.js, velmora.wasm and velmora.data are each gzipped (by zopfli when given, whose gzip streams
# are about 6 % smaller than gzip -9's; else by CMake's own) into a file named by its content,
# velmora.<first 12 hex digits of its SHA-256>.<js|wasm|data>.gz, so a browser or a cache never pairs a
# stale copy with the rest of a new build. The names go into files.js, the one place that says which
# files make the site (page.js reads it; so may a worker that keeps the site). The plain files stay for
# browsers that cannot decompress. Copies from earlier builds are removed.
if(NOT IS_DIRECTORY "${SITE}")
  message(FATAL_ERROR "web_pack.cmake: SITE must name the built site")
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
  file(SHA256 "${plain}" digest)
  string(SUBSTRING "${digest}" 0 12 digest)
  set(name "velmora.${digest}.${kind}.gz")
  # Written beside under a temporary name, then renamed: a half-written file never has the real one.
  if(ZOPFLI)
    execute_process(COMMAND "${ZOPFLI}" -c "${plain}" OUTPUT_FILE "${SITE}/${name}.part" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "web_pack.cmake: ${ZOPFLI} could not compress ${plain}")
    endif()
  else()
    file(ARCHIVE_CREATE OUTPUT "${SITE}/${name}.part" PATHS "${plain}" FORMAT raw COMPRESSION GZip
         COMPRESSION_LEVEL 9)
  endif()
  file(RENAME "${SITE}/${name}.part" "${SITE}/${name}")
  file(SIZE "${plain}" size)
  string(APPEND entries "    ${kind}: {packed: '${name}', plain: 'velmora.${kind}', size: ${size}},\n")
endforeach()

set(text "// Made by the build (cmake/web_pack.cmake): the site's big files, each gzipped under a name made
// from its content, and its plain name for browsers without DecompressionStream. size: the plain bytes.
self.VelmoraFiles = {\n${entries}};\n")
file(WRITE "${SITE}/files.js.part" "${text}")
file(RENAME "${SITE}/files.js.part" "${SITE}/files.js")
