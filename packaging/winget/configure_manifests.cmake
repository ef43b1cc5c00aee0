# The winget manifests of one release, from the templates beside this file: the version, the
# installer's address (from a pattern with @VERSION@ and @FILE@) and its SHA-256.
#
# Included by cpack_post_build.cmake, or run on its own:
#   cmake -DINSTALLER=FILE -DVERSION=V -DURL_PATTERN=P -DOUTPUT=DIR -P configure_manifests.cmake
# writes DIR/manifests/s/Sellvantorium/Sellvantorium/V/, the layout of the winget repository.

function(sv_configure_winget_manifests installer version url_pattern output)
  if(NOT EXISTS "${installer}")
    message(FATAL_ERROR "winget manifests: no installer at ${installer}")
  endif()
  get_filename_component(file_name "${installer}" NAME)
  file(SHA256 "${installer}" sha256)
  string(TOUPPER "${sha256}" SV_INSTALLER_SHA256)
  set(SV_VERSION "${version}")
  # Bracket arguments: in script mode an old policy would read "@VERSION@" as a variable.
  string(REPLACE [[@VERSION@]] "${version}" SV_INSTALLER_URL "${url_pattern}")
  string(REPLACE [[@FILE@]] "${file_name}" SV_INSTALLER_URL "${SV_INSTALLER_URL}")
  set(folder "${output}/manifests/s/Sellvantorium/Sellvantorium/${version}")
  file(REMOVE_RECURSE "${folder}")
  file(GLOB templates "${SV_WINGET_TEMPLATE_DIR}/*.yaml.in")
  foreach(template IN LISTS templates)
    get_filename_component(name "${template}" NAME)
    string(REGEX REPLACE "\\.in$" "" name "${name}")
    configure_file("${template}" "${folder}/${name}" @ONLY NEWLINE_STYLE UNIX)
  endforeach()
  message(STATUS "winget manifests for ${file_name} (SHA-256 ${SV_INSTALLER_SHA256}): ${folder}")
endfunction()

set(SV_WINGET_TEMPLATE_DIR "${CMAKE_CURRENT_LIST_DIR}")
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  sv_configure_winget_manifests("${INSTALLER}" "${VERSION}" "${URL_PATTERN}" "${OUTPUT}")
endif()
