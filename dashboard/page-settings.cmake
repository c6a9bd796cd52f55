# Records the page build's settings from the environment of this build in OUTPUT, and touches the
# file only when they changed, so a new VLT_VENDOR_HOST rebuilds the page and an unchanged one does
# not. Run on every build: cmake -DOUTPUT=<file> -P page-settings.cmake
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "VLT_VENDOR_HOST=$ENV{VLT_VENDOR_HOST}\n")
