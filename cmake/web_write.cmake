# A file of the site written whole: beside under a temporary name, then renamed, so that a half-written
# file never has the real name; one that would not change is left as it is (and keeps its time, so a
# browser's cache or a worker sees nothing new). Included by web_pack.cmake and web_offline.cmake.
function(velmora_write_site_file path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}.part" "${text}")
  file(RENAME "${path}.part" "${path}")
endfunction()
