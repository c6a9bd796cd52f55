# The Linux desktop program, its tests and tools.

# The only code that knows GTK and WebKitGTK, with its part of the bridge's page script.
set(VLT_GTK ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/gtk)
file(GLOB VLT_PLATFORM_SOURCES CONFIGURE_DEPENDS ${VLT_GTK}/*.cpp)
set(VLT_PLATFORM_GENERATED ${CMAKE_BINARY_DIR}/generated/platform)
vlt_embed_text(bridge_post ${VLT_GTK}/bridge_post.js ${VLT_PLATFORM_GENERATED}/bridge_post.h)
add_library(vlt_platform STATIC ${VLT_PLATFORM_SOURCES} ${VLT_PLATFORM_GENERATED}/bridge_post.h)
target_include_directories(vlt_platform PUBLIC ${VLT_GTK}
                           PRIVATE ${VLT_PLATFORM_GENERATED})
target_link_libraries(vlt_platform PUBLIC vlt_core PkgConfig::GTK PkgConfig::WEBKIT PRIVATE PkgConfig::GTK_PRINT)
target_link_libraries(vlt_platform PRIVATE PkgConfig::LIBSECRET)

add_executable(veltrano src/main.cpp)
target_link_libraries(veltrano PRIVATE vlt_platform vlt_assets)

add_executable(veltrano-assets tools/veltrano_assets.cpp)
target_link_libraries(veltrano-assets PRIVATE vlt_assets)

include(GoogleTest)
file(GLOB VLT_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/posix/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/linux/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/pack/*.cpp)
add_executable(veltrano_unit_tests ${VLT_UNIT_TESTS})
target_link_libraries(veltrano_unit_tests PRIVATE vlt_core vlt_pack vlt_assets GTest::gtest GTest::gtest_main GTest::gmock)
target_include_directories(veltrano_unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit)
set_target_properties(veltrano_unit_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_definitions(veltrano_unit_tests PRIVATE VLT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                           VLT_PACKAGING_DIR="${CMAKE_CURRENT_SOURCE_DIR}/packaging")
gtest_discover_tests(veltrano_unit_tests PROPERTIES LABELS unit TIMEOUT 120)

file(GLOB VLT_DISPLAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/integration/*.cpp)
if(VLT_DISPLAY_TESTS)
  add_executable(veltrano_display_tests ${VLT_DISPLAY_TESTS})
  target_link_libraries(veltrano_display_tests PRIVATE vlt_platform vlt_assets vlt_storage_scan GTest::gtest GTest::gtest_main)
  set_target_properties(veltrano_display_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(veltrano_display_tests PRIVATE VLT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Stands in for the ollama program: listens on the port it is given, prints an empty listing.
  add_executable(fake_model_server tests/integration/helpers/fake_model_server.cpp)
  set_target_properties(fake_model_server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(veltrano_display_tests fake_model_server)
  add_dependencies(veltrano_display_tests veltrano)
  target_compile_definitions(veltrano_display_tests PRIVATE
    VLT_FAKE_MODEL_SERVER="$<TARGET_FILE:fake_model_server>" VLT_PROGRAM="$<TARGET_FILE:veltrano>"
    VLT_DEMO_SITE="${PROJECT_SOURCE_DIR}/demo-site/demo.mjs")
  # One process per test: each opens its own window and web view.
  gtest_discover_tests(veltrano_display_tests PROPERTIES LABELS display TIMEOUT 300 DISCOVERY_MODE PRE_TEST)
endif()

# Start-up measurement (scripts/measure-startup): the real window with a measuring script added, and
# a bare WebKitGTK window on the same page for comparison.
# Searching storage folders for a secret: the keyring display tests and the keyring probe.
add_library(vlt_storage_scan STATIC tools/startup/storage_scan.cpp)
target_include_directories(vlt_storage_scan PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/startup)
target_link_libraries(vlt_storage_scan PRIVATE PkgConfig::SQLITE3)
add_library(vlt_startup_measure STATIC tools/startup/startup_measure.cpp tools/startup/figures_report.cpp
            tools/startup/frame_watch.cpp)
target_include_directories(vlt_startup_measure PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/startup)
target_link_libraries(vlt_startup_measure PUBLIC PkgConfig::GTK PkgConfig::WEBKIT)
add_executable(startup_probe tools/startup/startup_probe.cpp)
target_link_libraries(startup_probe PRIVATE vlt_startup_measure vlt_platform vlt_assets)
add_executable(startup_baseline tools/startup/startup_baseline.cpp)
target_link_libraries(startup_baseline PRIVATE vlt_startup_measure)
# scripts/measure-keyring-shell: the real window to the Overview's figures, with and without a keyring.
add_executable(keyring_probe tools/startup/keyring_probe.cpp)
target_link_libraries(keyring_probe PRIVATE vlt_startup_measure vlt_storage_scan vlt_platform vlt_assets)
set_target_properties(startup_probe startup_baseline keyring_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Memory measurement (scripts/measure-memory): writes a stored site into the program's data folder.
add_executable(storage_seed tools/startup/storage_seed.cpp)
target_link_libraries(storage_seed PRIVATE vlt_platform vlt_assets)
set_target_properties(storage_seed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB VLT_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
if(VLT_BENCH_SOURCES)
  add_executable(veltrano_bench ${VLT_BENCH_SOURCES})
  target_link_libraries(veltrano_bench PRIVATE vlt_core vlt_assets benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(veltrano_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

include(packaging/package.cmake)

# --- Display tests against an asset table of their own ----------------------------------------------
# Their expectations hold for that table's archive only, so each is taken out of the main display
# tests and built alone: name, its source (under tests/integration), the asset library, its time
# limit, then further sources of tests/integration it needs.
set(VLT_INTEGRATION ${CMAKE_CURRENT_SOURCE_DIR}/tests/integration)
function(vlt_add_own_display_test name source assets timeout)
  if(TARGET veltrano_display_tests)
    get_target_property(display_sources veltrano_display_tests SOURCES)
    list(REMOVE_ITEM display_sources ${VLT_INTEGRATION}/${source})
    set_target_properties(veltrano_display_tests PROPERTIES SOURCES "${display_sources}")
  endif()
  list(TRANSFORM ARGN PREPEND ${VLT_INTEGRATION}/ OUTPUT_VARIABLE extra_sources)
  add_executable(${name} ${VLT_INTEGRATION}/${source} ${VLT_INTEGRATION}/display_fixture.cpp ${extra_sources})
  target_link_libraries(${name} PRIVATE vlt_platform ${assets} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS display TIMEOUT ${timeout} DISCOVERY_MODE PRE_TEST)
endfunction()

# Release routing in the real shell, on a table packed from the fixture archive.
vlt_add_asset_table(vlt_assets_fixture ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/archive)
vlt_add_own_display_test(veltrano_release_routing_tests release_routing_test.cpp vlt_assets_fixture 300)

# A returning user's first minute in the real shell, on a table whose archive holds 2.4.27: a copy
# of this page with one file more, so the packer treats it as another release and the page really
# moves there; 2.4.26 is the running build. (Newer, because a release older than the keyring change
# is never opened while passwords are in the keyring.)
set(VLT_FIRST_MINUTE_ARCHIVE ${CMAKE_BINARY_DIR}/first-minute-archive)
set(VLT_FIRST_MINUTE_TABLE ${CMAKE_BINARY_DIR}/generated/vlt_assets_first_minute.cpp)
add_custom_command(
  OUTPUT ${VLT_FIRST_MINUTE_TABLE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VLT_FIRST_MINUTE_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VLT_PAGE_DIR} ${VLT_FIRST_MINUTE_ARCHIVE}/v/2.4.27/stable
  COMMAND ${CMAKE_COMMAND} -E touch ${VLT_FIRST_MINUTE_ARCHIVE}/v/2.4.27/stable/earlier-release
  COMMAND ${VLT_PACK_COMMAND} --page ${VLT_PAGE_DIR} --archive ${VLT_FIRST_MINUTE_ARCHIVE} --version ${PROJECT_VERSION}
          --out ${VLT_FIRST_MINUTE_TABLE}
  DEPENDS ${VLT_PACK_COMMAND} ${VLT_PAGE_STAMP}
  COMMENT "Packing the asset table of the first-minute test"
  VERBATIM)
add_library(vlt_assets_first_minute STATIC ${VLT_FIRST_MINUTE_TABLE})
target_link_libraries(vlt_assets_first_minute PUBLIC vlt_core)
vlt_add_own_display_test(veltrano_first_minute_tests first_minute_test.cpp vlt_assets_first_minute 600
                         keyring_session.cpp demo_site.cpp own_process.cpp)
target_link_libraries(veltrano_first_minute_tests PRIVATE vlt_storage_scan)
target_compile_definitions(veltrano_first_minute_tests PRIVATE VLT_DEMO_SITE="${PROJECT_SOURCE_DIR}/demo-site/demo.mjs")
