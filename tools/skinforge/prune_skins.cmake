# Removes packages from the skins folder of a build that no recipe makes any more, so a renamed
# skin does not linger in the menu or the release zip. -DSKINS_DIR=... -DKEEP=name;name;...
cmake_minimum_required(VERSION 3.20)
file(GLOB packages "${SKINS_DIR}/*.qxs")
foreach(package IN LISTS packages)
  get_filename_component(name "${package}" NAME_WE)
  if(NOT name IN_LIST KEEP)
    file(REMOVE "${package}")
    message(STATUS "Removed the package of a skin that is no longer made: ${name}.qxs")
  endif()
endforeach()
