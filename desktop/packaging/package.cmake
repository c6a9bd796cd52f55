# make package and make package-arm64: a .deb with the program, its desktop entry, icons, AppStream
# metadata, manual page, changelog and copyright. dpkg-shlibdeps computes the run-time dependencies,
# from this machine's packages or, in a cross build, from the target root.
set(VLT_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(VLT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VLT_PACKAGING_DIR}/veltrano.1 ${VLT_PACKAGING_DIR}/com.orvendal.veltrano.metainfo.xml)

# The vendor's web host, as the page build takes it: the home page and the screenshot live there.
set(VLT_VENDOR_HOST "$ENV{VLT_VENDOR_HOST}")
if(NOT VLT_VENDOR_HOST)
  set(VLT_VENDOR_HOST https://downloads.example.com)
endif()
string(REGEX REPLACE "/+$" "" VLT_VENDOR_HOST "${VLT_VENDOR_HOST}")
# Both follow SOURCE_DATE_EPOCH when it is set, for a reproducible package.
string(TIMESTAMP VLT_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VLT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(VLT_MAINTAINER "Veltrano <support@veltrano.invalid>")

# Debian wants the changelog and manual page compressed at the highest level, without a timestamp.
function(vlt_gzip in out)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${in} OUTPUT_FILE ${out} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
file(CONFIGURE OUTPUT ${VLT_PACKAGING_OUT}/changelog @ONLY CONTENT
"veltrano (@PROJECT_VERSION@) stable; urgency=medium

  * Veltrano @PROJECT_VERSION@.

 -- @VLT_MAINTAINER@  @VLT_CHANGELOG_DATE@
")
vlt_gzip(${VLT_PACKAGING_OUT}/changelog ${VLT_PACKAGING_OUT}/changelog.gz)
configure_file(${VLT_PACKAGING_DIR}/veltrano.1 ${VLT_PACKAGING_OUT}/veltrano.1 @ONLY)
vlt_gzip(${VLT_PACKAGING_OUT}/veltrano.1 ${VLT_PACKAGING_OUT}/veltrano.1.gz)
configure_file(${VLT_PACKAGING_DIR}/com.orvendal.veltrano.metainfo.xml
               ${VLT_PACKAGING_OUT}/com.orvendal.veltrano.metainfo.xml @ONLY)

# The packaged program gets Debian's usual hardening: checked string and memory functions, and
# relocations resolved and made read-only at start.
foreach(target veltrano vlt_platform vlt_core vlt_assets)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endforeach()
target_link_options(veltrano PRIVATE LINKER:-z,relro,-z,now)

install(TARGETS veltrano RUNTIME DESTINATION bin)
# The AppArmor profile that lets the web sandbox create user namespaces on Ubuntu; the maintainer
# scripts copy it into /etc/apparmor.d only where the installed AppArmor can read it.
install(FILES ${VLT_PACKAGING_DIR}/apparmor/veltrano DESTINATION share/veltrano/apparmor)
install(FILES ${VLT_PACKAGING_DIR}/com.orvendal.veltrano.desktop DESTINATION share/applications)
install(FILES ${VLT_PACKAGING_OUT}/com.orvendal.veltrano.metainfo.xml DESTINATION share/metainfo)
foreach(size 64 192 512)
  install(FILES ${CMAKE_SOURCE_DIR}/dashboard/static/icons/icon-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME com.orvendal.veltrano.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dashboard/static/icons/icon.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME com.orvendal.veltrano.svg)
install(FILES ${VLT_PACKAGING_OUT}/veltrano.1.gz DESTINATION share/man/man1)
install(FILES ${VLT_PACKAGING_OUT}/changelog.gz ${VLT_PACKAGING_DIR}/copyright DESTINATION share/doc/veltrano)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_CONTACT ${VLT_MAINTAINER})
# The synopsis line is the project's description; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Veltrano connects to one or more WordPress sites that run the Veltrano
statistics plugin, reads their aggregated, cookie-free statistics and shows
them in views with charts. It keeps working offline from the last figures it
received, exports them as CSV or JSON files, and can answer questions about
them with an AI model of your choice, including one running on this computer.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VLT_VENDOR_HOST})
# The page draws some of its icons with emoji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-color-emoji)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VLT_PACKAGING_DIR}/deb/postinst ${VLT_PACKAGING_DIR}/deb/postrm
    ${VLT_PACKAGING_DIR}/deb/triggers)
# Folders in the package are 0755 whatever the umask of the machine that builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
if(VLT_DEB_ARCHITECTURE)
  # Cross build (the toolchain file names the architecture): dependencies come from the target root.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VLT_DEB_ARCHITECTURE})
  configure_file(${VLT_PACKAGING_DIR}/cross-shlibdeps.in ${VLT_PACKAGING_OUT}/cross-shlibdeps @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  file(CONFIGURE OUTPUT ${VLT_PACKAGING_OUT}/cpack-cross.cmake CONTENT
       "set(SHLIBDEPS_EXECUTABLE \"${VLT_PACKAGING_OUT}/cross-shlibdeps\")\n")
  set(CPACK_PROJECT_CONFIG_FILE ${VLT_PACKAGING_OUT}/cpack-cross.cmake)
endif()
include(CPack)
