# A WebView2Loader.dll of our own for the whole-program test under Wine: its objects record every
# call the program makes and play a scenario (desktop/tests/windows/whole-program-test). Kept in a
# folder of its own, never beside veltrano.exe, so no build or package can pick it up by mistake.
set(VLT_STAND_IN ${CMAKE_CURRENT_LIST_DIR})
set(VLT_STAND_IN_GENERATED ${CMAKE_BINARY_DIR}/generated/stand_in_runtime)
set(VLT_STAND_IN_INTERFACES
    ICoreWebView2Environment ICoreWebView2Controller2 ICoreWebView2_7 ICoreWebView2Settings8
    ICoreWebView2WebResourceRequest ICoreWebView2WebResourceResponse ICoreWebView2WebResourceRequestedEventArgs
    ICoreWebView2NavigationStartingEventArgs ICoreWebView2NavigationCompletedEventArgs
    ICoreWebView2WebMessageReceivedEventArgs ICoreWebView2ProcessFailedEventArgs
    ICoreWebView2DownloadStartingEventArgs ICoreWebView2DownloadOperation ICoreWebView2Deferral)
add_custom_command(
  OUTPUT ${VLT_STAND_IN_GENERATED}/stubs.h
  COMMAND node ${VLT_STAND_IN}/make_stubs.mjs ${VLT_WEBVIEW2_INCLUDE}/WebView2.h ${VLT_STAND_IN_GENERATED}/stubs.h
          ${VLT_STAND_IN_INTERFACES}
  DEPENDS ${VLT_WEBVIEW2_INCLUDE}/WebView2.h ${VLT_STAND_IN}/make_stubs.mjs
  COMMENT "Writing the stand-in runtime's method stubs"
  VERBATIM)
file(MAKE_DIRECTORY ${VLT_STAND_IN_GENERATED})

add_library(vlt_stand_in_runtime SHARED ${VLT_STAND_IN}/runtime.cpp ${VLT_STAND_IN}/stand_in.cpp
            ${VLT_STAND_IN}/WebView2Loader.def ${VLT_STAND_IN_GENERATED}/stubs.h)
# The interface ids come from WebView2.h itself, which defines them all (selectany) in this SDK;
# webview2_iids.cpp's definitions would clash with them here.
target_include_directories(vlt_stand_in_runtime PRIVATE ${VLT_STAND_IN} ${VLT_STAND_IN_GENERATED} ${VLT_WEBVIEW2}
                           ${VLT_WEBVIEW2}/shim)
target_include_directories(vlt_stand_in_runtime SYSTEM PRIVATE ${VLT_WEBVIEW2_INCLUDE})
target_compile_features(vlt_stand_in_runtime PRIVATE cxx_std_20)
target_link_libraries(vlt_stand_in_runtime PRIVATE ole32 user32 uuid)
# Self-contained like the program: only system DLLs beside it.
target_link_options(vlt_stand_in_runtime PRIVATE -static -static-libgcc -static-libstdc++ -s)
set_target_properties(vlt_stand_in_runtime PROPERTIES
  OUTPUT_NAME WebView2Loader PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".stand-in.a"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/stand_in_runtime
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/stand_in_runtime)
