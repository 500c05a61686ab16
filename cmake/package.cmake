# What the desktop, the manual and Debian know the game by, made when configuring, and the Debian package.
#   packaging/man/*.6.in                 the manual pages velmora(6) and velmora-replay(6)
#   packaging/velmora.metainfo.xml.in    the software centre's listing (AppStream), with the releases
#   packaging/releases.txt               the release notes, newest first: the listing's releases and the
#                                        Debian changelog; the newest must be this project's version
#   packaging/copyright                  the Debian copyright file
# Everything carries the version of project() and the day of the last commit (SOURCE_DATE_EPOCH when it
# is set, as scripts/package.sh does), so two builds of one commit make the same files.
# With VELMORA_PACKAGE (scripts/package.sh) the installation is laid out as Debian lays out games (see
# cmake/install.cmake), the manual pages and the changelog are compressed as Debian has them, and
# `cpack -G DEB` makes velmora_VERSION_ARCH.deb, its dependencies found from the programs by
# dpkg-shlibdeps. In any other build cpack refuses and names the script.
include_guard(GLOBAL)

option(VELMORA_PACKAGE "Lay the installation out as the Debian package does (scripts/package.sh)" OFF)

# The project's public places. It has none yet: these stand in, in the reserved .example domain.
set(VELMORA_HOMEPAGE "https://velmora.example/" CACHE STRING "The game's web page")
set(VELMORA_SCREENSHOTS "${VELMORA_HOMEPAGE}docs/" CACHE STRING
    "The web folder where the README's pictures (docs/*.png) are published")
set(VELMORA_MAINTAINER "Velmora maintainers <maintainers@velmora.example>" CACHE STRING
    "Who answers for the Debian package")
set(VELMORA_APP_ID example.velmora.Velmora)  # the listing's name for the game, a reversed domain
set(VELMORA_METADATA_LICENSE FSFAP)
set(VELMORA_PROJECT_LICENSE LicenseRef-proprietary)  # no licence chosen yet (packaging/copyright)
set(VELMORA_SUMMARY "Search a hundred chests by lamplight while ghosts close in")
set(VELMORA_SYNOPSIS "dark action game of lamplight, sealed chests and ghosts")
# The package's long description, in lines Debian's tools show as they stand (at most 80 characters).
set(VELMORA_DESCRIPTION [=[A small dark action game. You walk a stage that wraps around at its edges,
by the light of your lamp, and open a hundred closed chests looking for the
exit, while translucent ghosts drift through the walls towards you. The light
runs down as you search and comes back a little with every chest you open; an
opened chest may let out another ghost. Reach the revealed exit to seal the
stage and go on; be caught three times and the game is over.

Five stages (a crypt, a wood, a manor, catacombs and a churchyard), played
with the keyboard or a game controller, full screen or in a window. Every run
is recorded, and velmora-replay plays it again exactly, frame by frame.]=])

set(VELMORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
get_filename_component(VELMORA_PACKAGING_DIR ${VELMORA_PACKAGING_DIR} ABSOLUTE)
set(VELMORA_PACKAGING_BUILT ${CMAKE_BINARY_DIR}/packaging)

# The time `epoch` (seconds since 1970, UTC) in strftime's `format`.
function(velmora_format_epoch epoch format out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")  # string(TIMESTAMP) reads its time from there
  string(TIMESTAMP text "${format}" UTC)
  if(DEFINED saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Midnight UTC of the day `day` (YYYY-MM-DD) in seconds since 1970, counted in the Gregorian calendar.
function(velmora_day_epoch day out)
  if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "packaging/releases.txt: \"${day}\" is not a day (YYYY-MM-DD)")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR mday "${CMAKE_MATCH_3}")
  # Years begin in March, so that the leap day is the last of its year.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${month} + 2) / 5 + ${mday} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# The day of the newest release: the last commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VELMORA_SOURCE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE VELMORA_SOURCE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT VELMORA_SOURCE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP VELMORA_SOURCE_EPOCH "%s" UTC)  # not a checkout: today
  endif()
endif()
velmora_format_epoch(${VELMORA_SOURCE_EPOCH} "%Y-%m-%d" VELMORA_RELEASE_DATE)

# The release notes, read into the listing's <release> elements and the Debian changelog's entries.
set(VELMORA_METAINFO_RELEASES "")
set(VELMORA_CHANGELOG "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_PACKAGING_DIR}/releases.txt)
file(STRINGS ${VELMORA_PACKAGING_DIR}/releases.txt VELMORA_RELEASE_LINES ENCODING UTF-8)
set(version "")
function(velmora_end_release)
  if(version STREQUAL "")
    return()
  endif()
  if(items STREQUAL "")
    message(FATAL_ERROR "packaging/releases.txt: release ${version} says nothing of what changed")
  endif()
  set(closed "${list}")
  if(open_item)
    string(APPEND closed "</li>\n")
  endif()
  velmora_format_epoch(${epoch} "%a, %d %b %Y %H:%M:%S +0000" stamp)
  velmora_format_epoch(${epoch} "%Y-%m-%d" day)
  string(APPEND VELMORA_CHANGELOG "velmora (${version}) unstable; urgency=medium\n\n${items}\n"
         " -- ${VELMORA_MAINTAINER}  ${stamp}\n\n")
  string(APPEND VELMORA_METAINFO_RELEASES
         "    <release version=\"${version}\" date=\"${day}\">\n"
         "      <description>\n        <ul>\n${closed}        </ul>\n      </description>\n    </release>\n")
  set(VELMORA_CHANGELOG "${VELMORA_CHANGELOG}" PARENT_SCOPE)
  set(VELMORA_METAINFO_RELEASES "${VELMORA_METAINFO_RELEASES}" PARENT_SCOPE)
endfunction()
foreach(line IN LISTS VELMORA_RELEASE_LINES)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(LENGTH "${line}" length)
  if(length GREATER 80)
    message(FATAL_ERROR "packaging/releases.txt: a line longer than 80 characters: ${line}")
  endif()
  string(REPLACE "&" "&amp;" escaped "${line}")
  string(REPLACE "<" "&lt;" escaped "${escaped}")
  string(REPLACE ">" "&gt;" escaped "${escaped}")
  if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)( ([0-9-]+))?$")
    velmora_end_release()
    set(version ${CMAKE_MATCH_1})
    set(day "${CMAKE_MATCH_3}")
    set(items "")
    set(list "")
    set(open_item OFF)
    if(VELMORA_CHANGELOG STREQUAL "")
      if(NOT version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "packaging/releases.txt: the newest release is ${version}, but the project is "
                            "${PROJECT_VERSION} (CMakeLists.txt): add the notes of ${PROJECT_VERSION}")
      endif()
      if(NOT day STREQUAL "")
        message(FATAL_ERROR "packaging/releases.txt: the newest release takes its day from the last commit")
      endif()
      set(epoch ${VELMORA_SOURCE_EPOCH})
    else()
      if(day STREQUAL "")
        message(FATAL_ERROR "packaging/releases.txt: release ${version} needs the day it came out")
      endif()
      velmora_day_epoch(${day} epoch)
    endif()
  elseif(NOT version STREQUAL "" AND line MATCHES "^  \\* (.+)$")
    if(open_item)
      string(APPEND list "</li>\n")
    endif()
    string(APPEND items "${line}\n")
    string(REGEX REPLACE "^  \\* " "" text "${escaped}")
    string(APPEND list "          <li>${text}")
    set(open_item ON)
  elseif(open_item AND line MATCHES "^    [^ ]")
    string(APPEND items "${line}\n")
    string(STRIP "${escaped}" text)
    string(APPEND list " ${text}")
  else()
    message(FATAL_ERROR "packaging/releases.txt: not a release, a change or its continuation: \"${line}\"")
  endif()
endforeach()
velmora_end_release()
if(VELMORA_CHANGELOG STREQUAL "")
  message(FATAL_ERROR "packaging/releases.txt holds no release")
endif()
string(STRIP "${VELMORA_METAINFO_RELEASES}" VELMORA_METAINFO_RELEASES)
string(PREPEND VELMORA_METAINFO_RELEASES "    ")
string(STRIP "${VELMORA_CHANGELOG}" VELMORA_CHANGELOG)

# The files made from them. configure_file writes a file only when its text changes.
configure_file(${VELMORA_PACKAGING_DIR}/velmora.metainfo.xml.in
               ${VELMORA_PACKAGING_BUILT}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
set(VELMORA_MANUALS velmora.6 velmora-replay.6)
foreach(page ${VELMORA_MANUALS})
  configure_file(${VELMORA_PACKAGING_DIR}/man/${page}.in ${VELMORA_PACKAGING_BUILT}/man/${page} @ONLY)
endforeach()
file(CONFIGURE OUTPUT ${VELMORA_PACKAGING_BUILT}/changelog CONTENT "${VELMORA_CHANGELOG}\n" @ONLY)

if(NOT VELMORA_PACKAGE)
  # `cpack` in an ordinary build would make a package laid out for a home folder: it says what to run.
  set(CPACK_PROJECT_CONFIG_FILE ${VELMORA_PACKAGING_BUILT}/not-a-package.cmake)
  file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT
       "message(FATAL_ERROR \"The Debian package is built by scripts/package.sh (build-package/).\")\n")
  set(CPACK_PACKAGE_NAME velmora)
  include(CPack)
  return()
endif()

# Debian's manual pages and changelog are compressed, with nothing of the day in the compressed file.
find_program(VELMORA_GZIP gzip REQUIRED)
set(VELMORA_COMPRESSED "")
foreach(file man/velmora.6 man/velmora-replay.6 changelog)
  add_custom_command(
    OUTPUT ${VELMORA_PACKAGING_BUILT}/${file}.gz
    COMMAND ${VELMORA_GZIP} -9 --no-name --force --keep ${VELMORA_PACKAGING_BUILT}/${file}
    DEPENDS ${VELMORA_PACKAGING_BUILT}/${file}
    VERBATIM)
  list(APPEND VELMORA_COMPRESSED ${VELMORA_PACKAGING_BUILT}/${file}.gz)
endforeach()
add_custom_target(velmora_package_files ALL DEPENDS ${VELMORA_COMPRESSED})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VELMORA_SYNOPSIS}")
set(CPACK_PACKAGE_DESCRIPTION "${VELMORA_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
