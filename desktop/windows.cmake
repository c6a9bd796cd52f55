# The Windows program, its tests and its installer, cross-built with MinGW-w64 (toolchain-windows.cmake)
# and run here under Wine. The WebView2 runtime itself cannot run here: the glue is tested against
# stand-ins of the WebView2 interfaces it uses.
set(VLT_WINDOWS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/windows)
set(VLT_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The suites of the portable core, the same as on Linux.
file(GLOB VLT_UNIT_TESTS CONFIGURE_DEPENDS ${VLT_TESTS}/unit/*.cpp ${VLT_TESTS}/unit/pack/*.cpp)
add_executable(veltrano_unit_tests ${VLT_UNIT_TESTS})
target_link_libraries(veltrano_unit_tests PRIVATE vlt_core vlt_pack vlt_assets gtest gtest_main gmock)
target_include_directories(veltrano_unit_tests PRIVATE ${VLT_TESTS}/unit)
target_compile_definitions(veltrano_unit_tests PRIVATE VLT_TEST_DATA_DIR="${VLT_TESTS}/data"
                           VLT_PACKAGING_DIR="${CMAKE_CURRENT_SOURCE_DIR}/packaging")

# The Windows system pieces for real: Credential Manager, job objects, known folders, the lookup.
file(GLOB VLT_WINDOWS_TESTS CONFIGURE_DEPENDS ${VLT_TESTS}/unit/windows/*.cpp)
if(VLT_WINDOWS_TESTS)
  add_executable(veltrano_windows_tests ${VLT_WINDOWS_TESTS})
  target_link_libraries(veltrano_windows_tests PRIVATE vlt_core gtest gtest_main)
  target_include_directories(veltrano_windows_tests PRIVATE ${VLT_TESTS}/unit)
endif()
set_target_properties(veltrano_unit_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET veltrano_windows_tests)
  set_target_properties(veltrano_windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

include(${CMAKE_CURRENT_SOURCE_DIR}/src/platform/windows/webview2/webview2.cmake OPTIONAL)

# --- Windows system tests' helpers ---
# The program the process tests start (child streams, arguments, a tree of processes in a job);
# it sits beside the tests, which find it there.
if(TARGET veltrano_windows_tests)
  add_executable(vlt_child_tree ${VLT_TESTS}/unit/windows/helpers/child_tree.cpp)
  target_link_libraries(vlt_child_tree PRIVATE vlt_core)
  set_target_properties(vlt_child_tree PROPERTIES OUTPUT_NAME child_tree
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(veltrano_windows_tests vlt_child_tree)
endif()
