# Run by CPack after each generator (CPACK_POST_BUILD_SCRIPTS): once the installer is made, the
# winget manifests for it, with its real SHA-256.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
  return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/configure_manifests.cmake")
set(installer "")
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  if(file MATCHES "-setup\\.exe$")
    set(installer "${file}")
  endif()
endforeach()
sv_configure_winget_manifests("${installer}" "${CPACK_PACKAGE_VERSION}"
                              "${CPACK_SV_RELEASE_URL_PATTERN}" "${CPACK_SV_WINGET_OUTPUT}")
