# Read by CPack before it runs each generator (CPACK_PROJECT_CONFIG_FILE): what the installer
# does differently from the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "sellvantorium-${CPACK_PACKAGE_VERSION}-setup")
  # One block of files, installed whole: the installer has components of its own (the Startup
  # shortcut), not CPack's.
  set(CPACK_MONOLITHIC_INSTALL ON)
  # An installer has no top folder to unpack: the files go straight into the install folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
