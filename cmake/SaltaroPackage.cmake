# Installation and the Debian package (scripts/package runs CPack's DEB generator):
# the three programs with their manual pages, the desktop entry, the AppStream metainfo, the
# icons, the udev rule for the device's serial adapters, and the package's copyright, changelog
# and screenshots. The target package_contents builds exactly that.
include(GNUInstallDirs)

# CPack builds "preinstall" first, which would otherwise build every test program as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(SALTARO_PACKAGE_MAINTAINER "SaltaroQm developers <saltaroqm@example.org>")
set(SALTARO_HOMEPAGE "https://saltaroqm.example.org/")
set(SALTARO_APPSTREAM_ID org.example.saltaroqm)  # the homepage's domain, reversed
# Both honour SOURCE_DATE_EPOCH, so a rebuild of a release makes the same files.
string(TIMESTAMP SALTARO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP SALTARO_RELEASE_DATE "%Y-%m-%d" UTC)
set(SALTARO_MANUAL_DATE ${SALTARO_RELEASE_DATE})
set(package_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/saltaroqm)
set(resources ${PROJECT_SOURCE_DIR}/resources)
set(generated ${PROJECT_BINARY_DIR}/package)
set(shipped_programs SaltaroQm saltaro-cli mervaldo-sim)

install(TARGETS ${shipped_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${resources}/saltaroqm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
    install(FILES ${resources}/icons/hicolor/${size}x${size}/apps/saltaroqm.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Read by udev from /usr/lib/udev/rules.d; numbered before the seat rules that apply "uaccess".
install(FILES ${resources}/package/70-saltaroqm.rules DESTINATION lib/udev/rules.d)

# The changelog and the manual pages carry the version; Debian wants them compressed.
configure_file(${resources}/package/changelog.in ${generated}/changelog @ONLY)
set(compressed ${generated}/changelog)
foreach(program IN LISTS shipped_programs)
    configure_file(${resources}/man/${program}.1.in ${generated}/${program}.1 @ONLY)
    list(APPEND compressed ${generated}/${program}.1)
    install(FILES ${generated}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(compressed_outputs)
foreach(file IN LISTS compressed)
    add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nf -k ${file} DEPENDS ${file})
    list(APPEND compressed_outputs ${file}.gz)
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed_outputs})
install(FILES ${resources}/package/copyright ${generated}/changelog.gz DESTINATION ${package_doc})

# AppStream names its screenshots by URL: the project's site holds the README's pictures under
# screenshots/, and the package installs the same pictures, so the listing can be checked offline.
configure_file(${resources}/saltaroqm.metainfo.xml.in
               ${generated}/${SALTARO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${SALTARO_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB screenshots CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${screenshots} DESTINATION ${package_doc}/screenshots)

add_custom_target(package_contents)
add_dependencies(package_contents ${shipped_programs} package_documents)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME saltaroqm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SALTARO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rebound jump measurement with the Veltrax timing device")
set(CPACK_PACKAGE_DESCRIPTION
    "SaltaroQm measures rebound jumps from a Veltrax timing device on a USB serial\n\
port: contact and flight times, their ratio, jump height, RJ index and power,\n\
as graphs, statistics and a list, saved as comma-separated result files.\n\
The package also holds saltaro-cli (measurements, result files, settings and a\n\
serial port check from the command line) and mervaldo-sim (a simulator of the\n\
device on a pseudo-terminal), and a udev rule that gives the user at the\n\
seat access to the device's USB serial adapter.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SALTARO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found through the binaries: the Japanese font face and Qt's Japanese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
# Qt's Wayland platform: without it a Wayland session runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
