# The end-to-end side, run under Wine; included by tests/CMakeLists.txt, so paths are spelled
# out from this file's folder.
set(SV_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
include(GoogleTest)

# The committed icon and about frames are what their drawing code makes.
add_test(NAME win32_resources_match_their_drawing
         COMMAND sv_make_resources --check ${PROJECT_SOURCE_DIR}/src/platform/win32/resources)

# The host: the stand-in taskbar, the fixture skins, the window report and the leak check.
add_executable(sv_e2e_host
  ${SV_E2E_DIR}/host_main.cpp
  ${SV_E2E_DIR}/stand_in_taskbar.cpp
  ${SV_E2E_DIR}/window_report.cpp
  ${SV_E2E_DIR}/fixture_skins.cpp
  ${SV_WIN32_RESOURCE_SCRIPT})
target_link_libraries(sv_e2e_host PRIVATE sv_win32 sv_skinforge_lib sv_qxskin_lib)
target_link_options(sv_e2e_host PRIVATE -municode)
