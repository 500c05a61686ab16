# Writes the site's service worker (site/service-worker.js) from its template with the build's version
# and the list of every file the site folder holds now, so the worker keeps whatever the build made,
# under whatever names (the plain program and data left out where their gzipped copies are named). Run
# by web.cmake after everything else in the site is made:
#   cmake -DSITE=DIR -DTEMPLATE=FILE -P web_offline.cmake
# The version is a digest of every file's name and contents: a build that changes any file is a new
# version, and one that changes nothing leaves the worker as it was (so the browser fetches nothing new).
cmake_minimum_required(VERSION 3.20)
if(NOT IS_DIRECTORY "${SITE}" OR NOT EXISTS "${TEMPLATE}")
  message(FATAL_ERROR "web_offline.cmake: SITE must name the site folder and TEMPLATE the worker's template")
endif()
set(worker "${SITE}/service-worker.js")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(FILTER files EXCLUDE REGEX "^service-worker\\.js(\\.part)?$")
# Where the gzipped script, program and data are made, the plain copies beside them are only for
# browsers without DecompressionStream: a worker would fetch them all (a megabyte) for nothing.
file(GLOB packed "${SITE}/velmora.*.gz")
if(packed)
  list(FILTER files EXCLUDE REGEX "^velmora(-page\\.js|\\.js|\\.wasm|\\.data)$")
endif()
list(SORT files)
set(digests "")
# The page itself is kept as index.html, which the worker answers for every page of the site.
set(names "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND names "'${file}'")
endforeach()
list(JOIN names ", " VELMORA_SITE_FILES)
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 VELMORA_SITE_VERSION)
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" text @ONLY)
include("${CMAKE_CURRENT_LIST_DIR}/web_write.cmake")
velmora_write_site_file("${worker}" "${text}")
