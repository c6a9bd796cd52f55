// Stands in for WebView2Loader.dll: only its bytes matter, which differ from build to build.
#ifndef VLT_STAND_IN_BUILD
#define VLT_STAND_IN_BUILD 1
#endif
extern "C" __declspec(dllexport) int vlt_stand_in() { return VLT_STAND_IN_BUILD; }
