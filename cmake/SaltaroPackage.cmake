# Installation and the Debian package (scripts/package runs CPack's DEB generator):
# the three programs, the desktop entry, the icons, the udev rule for the device's serial
# adapters, and the package's copyright and changelog.
include(GNUInstallDirs)

set(SALTARO_PACKAGE_MAINTAINER "SaltaroQm developers <saltaroqm@example.org>")
string(TIMESTAMP SALTARO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(package_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/saltaroqm)
set(resources ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS SaltaroQm saltaro-cli mervaldo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${resources}/saltaroqm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
    install(FILES ${resources}/icons/hicolor/${size}x${size}/apps/saltaroqm.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Read by udev from /usr/lib/udev/rules.d; numbered before the seat rules that apply "uaccess".
install(FILES ${resources}/package/70-saltaroqm.rules DESTINATION lib/udev/rules.d)

configure_file(${resources}/package/changelog.in ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
                   COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/package/changelog
                   DEPENDS ${PROJECT_BINARY_DIR}/package/changelog)
add_custom_target(package_documents ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${resources}/package/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${package_doc})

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
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
