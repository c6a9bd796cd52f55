# What the Windows build takes from outside Debian's MinGW: scripts/windows-deps fetches and checks
# the WebView2 SDK and the Brotli sources into VLT_WINDOWS_DEPS; GoogleTest is built from Debian's
# sources (package googletest), nlohmann/json is Debian's header-only copy.
set(VLT_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "Folder scripts/windows-deps filled")
if(NOT EXISTS ${VLT_WINDOWS_DEPS}/brotli/.complete OR NOT EXISTS ${VLT_WINDOWS_DEPS}/webview2/build/native/include/WebView2.h)
  message(FATAL_ERROR "Run scripts/windows-deps ${VLT_WINDOWS_DEPS} first")
endif()
set(VLT_WEBVIEW2_INCLUDE ${VLT_WINDOWS_DEPS}/webview2/build/native/include)
set(VLT_WEBVIEW2_LOADER ${VLT_WINDOWS_DEPS}/webview2/build/native/x64/WebView2Loader.dll)

enable_language(C)
set(brotli ${VLT_WINDOWS_DEPS}/brotli/c)
file(GLOB brotli_common ${brotli}/common/*.c)
file(GLOB brotli_dec ${brotli}/dec/*.c)
file(GLOB brotli_enc ${brotli}/enc/*.c)
add_library(vlt_brotlidec STATIC ${brotli_common} ${brotli_dec})
target_include_directories(vlt_brotlidec SYSTEM PUBLIC ${brotli}/include)
add_library(vlt_brotlienc STATIC ${brotli_enc})
target_include_directories(vlt_brotlienc SYSTEM PUBLIC ${brotli}/include)
target_link_libraries(vlt_brotlienc PUBLIC vlt_brotlidec)

# Only the nlohmann folder of the system's headers: the rest of /usr/include is not for Windows.
set(VLT_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${VLT_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${VLT_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(vlt_json INTERFACE)
target_include_directories(vlt_json SYSTEM INTERFACE ${VLT_JSON_INCLUDE})

set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
