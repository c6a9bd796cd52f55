# The WebView2 glue, the program with its resources, and the glue's tests against stand-ins.
set(VLT_WEBVIEW2 ${CMAKE_CURRENT_LIST_DIR})
set(VLT_WIN_GENERATED ${CMAKE_BINARY_DIR}/generated/windows)
set(VLT_WIN_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows)

add_custom_command(
  OUTPUT ${VLT_WIN_GENERATED}/webview2_iids.cpp
  COMMAND ${CMAKE_COMMAND} -DHEADER=${VLT_WEBVIEW2_INCLUDE}/WebView2.h -DOUTPUT=${VLT_WIN_GENERATED}/webview2_iids.cpp
          -P ${VLT_WEBVIEW2}/webview2_iids.cmake
  DEPENDS ${VLT_WEBVIEW2_INCLUDE}/WebView2.h ${VLT_WEBVIEW2}/webview2_iids.cmake
  COMMENT "Defining WebView2's interface ids"
  VERBATIM)
vlt_embed_text(bridge_post ${VLT_WEBVIEW2}/bridge_post.js ${VLT_WIN_GENERATED}/bridge_post.h)

file(GLOB VLT_WEBVIEW2_SOURCES CONFIGURE_DEPENDS ${VLT_WEBVIEW2}/*.cpp)
list(REMOVE_ITEM VLT_WEBVIEW2_SOURCES ${VLT_WEBVIEW2}/make_platform.cpp)
add_library(vlt_webview2 STATIC ${VLT_WEBVIEW2_SOURCES} ${VLT_WIN_GENERATED}/webview2_iids.cpp
            ${VLT_WIN_GENERATED}/bridge_post.h)
target_include_directories(vlt_webview2 PUBLIC ${VLT_WEBVIEW2} ${VLT_WEBVIEW2}/shim
                           PRIVATE ${VLT_WIN_GENERATED})
target_include_directories(vlt_webview2 SYSTEM PUBLIC ${VLT_WEBVIEW2_INCLUDE})
target_link_libraries(vlt_webview2 PUBLIC vlt_core ole32 oleaut32 shlwapi shell32 user32 gdi32 uuid)

# The program: a GUI program (no console window of its own) with its icon, version and manifest.
string(REPLACE "." "," VLT_VERSION_COMMAS "${PROJECT_VERSION},0")
set(VLT_VERSION_QUAD "${PROJECT_VERSION}.0")
set(VLT_ICON ${CMAKE_BINARY_DIR}/veltrano.ico)
set(VLT_ICON_SVG ${PROJECT_SOURCE_DIR}/dashboard/static/icons/icon.svg)
set(icon_pngs "")
foreach(size 32 128 256)
  set(png ${VLT_WIN_GENERATED}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND rsvg-convert --width ${size} --height ${size} --format png ${VLT_ICON_SVG} --output ${png}
    DEPENDS ${VLT_ICON_SVG} VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${VLT_ICON}
  COMMAND node ${VLT_WIN_PACKAGING}/make-ico.mjs ${VLT_ICON} ${icon_pngs}
  DEPENDS ${icon_pngs} ${VLT_WIN_PACKAGING}/make-ico.mjs
  COMMENT "Making the program's icon" VERBATIM)
set(VLT_MANIFEST ${VLT_WIN_GENERATED}/veltrano.manifest)
configure_file(${VLT_WIN_PACKAGING}/veltrano.manifest ${VLT_MANIFEST} @ONLY)
configure_file(${VLT_WIN_PACKAGING}/veltrano.rc.in ${VLT_WIN_GENERATED}/veltrano.rc @ONLY)
set_source_files_properties(${VLT_WIN_GENERATED}/veltrano.rc PROPERTIES OBJECT_DEPENDS "${VLT_ICON};${VLT_MANIFEST}")

add_executable(veltrano WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp ${VLT_WEBVIEW2}/make_platform.cpp
               ${VLT_WIN_GENERATED}/veltrano.rc)
target_link_libraries(veltrano PRIVATE vlt_webview2 vlt_assets)
target_link_options(veltrano PRIVATE -s)  # no symbols in what users download: 4.3 MB -> 2 MB
add_custom_command(TARGET veltrano POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VLT_WEBVIEW2_LOADER} ${CMAKE_BINARY_DIR}/WebView2Loader.dll
  VERBATIM)

# The glue against stand-ins of the WebView2 interfaces it uses.
file(GLOB VLT_WEBVIEW2_TESTS CONFIGURE_DEPENDS ${VLT_TESTS}/webview2/*.cpp)
if(VLT_WEBVIEW2_TESTS)
  add_executable(veltrano_webview2_tests ${VLT_WEBVIEW2_TESTS})
  target_link_libraries(veltrano_webview2_tests PRIVATE vlt_webview2 vlt_pack gtest gtest_main version)
  add_dependencies(veltrano_webview2_tests veltrano)  # its resources are read from the file
  target_include_directories(veltrano_webview2_tests PRIVATE ${VLT_TESTS}/unit ${VLT_TESTS}/webview2)
  target_compile_definitions(veltrano_webview2_tests PRIVATE VLT_TEST_DATA_DIR="${VLT_TESTS}/data")
  set_target_properties(veltrano_webview2_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
include(${VLT_TESTS}/windows/stand_in_runtime/stand_in_runtime.cmake)
