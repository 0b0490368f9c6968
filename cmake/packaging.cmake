# What an installed editor needs beside its executable: the window icon, the desktop entry and
# icons on Linux, the version resource and icon on Windows, and the packages made by CPack.
include(GNUInstallDirs)

set(VTX_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(VTX_ICON_SIZES 16 22 24 32 48 64 128 256)

# The window icon comes from PNGs: loading the SVG would need Qt's separate SVG image plugin.
set(vtx_icon_pngs "")
foreach(size IN LISTS VTX_ICON_SIZES)
    list(APPEND vtx_icon_pngs "${VTX_PACKAGING_DIR}/icons/vtxevents-${size}.png")
endforeach()
qt_add_resources(VTXEvents vtxevents_icons
    PREFIX /icons
    BASE "${VTX_PACKAGING_DIR}/icons"
    FILES ${vtx_icon_pngs})

install(TARGETS VTXEvents RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(WIN32)
    # The icon Explorer and the taskbar show, and the version record of the file's properties.
    set(VTX_ICON_FILE "${VTX_PACKAGING_DIR}/vtxevents.ico")
    set(VTX_MANIFEST_FILE "${CMAKE_CURRENT_BINARY_DIR}/VTXEvents.manifest")
    configure_file("${VTX_PACKAGING_DIR}/windows/VTXEvents.manifest.in" "${VTX_MANIFEST_FILE}"
        @ONLY)
    configure_file("${VTX_PACKAGING_DIR}/windows/VTXEvents.rc.in"
        "${CMAKE_CURRENT_BINARY_DIR}/VTXEvents.rc" @ONLY)
    target_sources(VTXEvents PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/VTXEvents.rc")
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)

    # cmake --install (and so cpack) runs windeployqt, so the installed folder runs on its own.
    if(COMMAND qt_generate_deploy_app_script)
        if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
            qt_generate_deploy_app_script(TARGET VTXEvents OUTPUT_SCRIPT vtx_deploy_script
                NO_UNSUPPORTED_PLATFORM_ERROR)
        else()
            qt_generate_deploy_app_script(TARGET VTXEvents FILENAME_VARIABLE vtx_deploy_script
                NO_UNSUPPORTED_PLATFORM_ERROR)
        endif()
        install(SCRIPT "${vtx_deploy_script}")
    endif()
else()
    install(FILES "${VTX_PACKAGING_DIR}/vtxevents.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${VTX_PACKAGING_DIR}/vtxevents.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    foreach(size IN LISTS VTX_ICON_SIZES)
        install(FILES "${VTX_PACKAGING_DIR}/icons/vtxevents-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME vtxevents.png)
    endforeach()

    # Debian's machine-readable copyright file, with the licence text of LICENSE indented as
    # that format wants it: one blank before each line, a lone "." for an empty one.
    file(READ "${PROJECT_SOURCE_DIR}/LICENSE" vtx_license)
    string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" vtx_license "${vtx_license}")
    string(STRIP "${vtx_license}" vtx_license)
    string(REPLACE "\n\n" "\n.\n" vtx_license "${vtx_license}")
    string(REPLACE "\n" "\n " VTX_LICENSE_TEXT " ${vtx_license}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
    configure_file("${VTX_PACKAGING_DIR}/copyright.in" "${CMAKE_CURRENT_BINARY_DIR}/copyright"
        @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vtxevents")
endif()

set(VTX_PACKAGE_MAINTAINER "VTXEvents developers" CACHE STRING "Maintainer named by the packages")
set(CPACK_PACKAGE_NAME vtxevents)
set(CPACK_PACKAGE_CONTACT "${VTX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# All four parts: CPack's default stops at the third.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop editor that composes the two plain-text lists
read by Ventorix, an application on an Android device in a car:
events.txt, one event rule a line (a trigger such as a speed, a timer,
a place or external power, and the actions to take), and apps.txt, one
launcher entry a line.")
# dpkg-shlibdeps names the libraries the executable links; Qt's platform plugins are loaded at
# run time, and libqt6gui6 only recommends them. Qt's translations give its dialogs, menus and
# buttons the desktop's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")

include(CPack)
