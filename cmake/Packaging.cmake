# The Debian package: `cpack -G DEB` in the build folder makes
# vlx_<version>-<revision>_<arch>.deb from the install rules, with everything
# under /usr whatever prefix the build was configured with.
set(VLX_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/resources/debian)
set(VLX_MAINTAINER "VLX developers <vlx@brindlework.invalid>")

# The Debian revision comes from the newest changelog entry, whose upstream
# version must be this project's: the package test checks that they agree.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VLX_DEBIAN_DIR}/changelog)
file(STRINGS ${VLX_DEBIAN_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^vlx \\(([^)]+)-([^-)]+)\\)")
  message(FATAL_ERROR "${VLX_DEBIAN_DIR}/changelog: the first line is no \"vlx (VERSION-REVISION)\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "The newest entry of resources/debian/changelog is of ${CMAKE_MATCH_1}, the project is "
                  "${PROJECT_VERSION}: add an entry before making the package.")
endif()
set(VLX_DEBIAN_REVISION ${CMAKE_MATCH_2})

# Debian wants the copyright file and the changelog (gzip -9n) in the package's
# own documentation folder.
find_program(VLX_GZIP gzip REQUIRED)
set(VLX_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian)
add_custom_command(
  OUTPUT ${VLX_DEBIAN_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${VLX_DEBIAN_DIR}/changelog ${VLX_DEBIAN_CHANGELOG}
  COMMAND ${VLX_GZIP} -9nf ${VLX_DEBIAN_CHANGELOG}
  DEPENDS ${VLX_DEBIAN_DIR}/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(vlx-debian-changelog ALL DEPENDS ${VLX_DEBIAN_CHANGELOG}.gz)
install(FILES ${VLX_DEBIAN_DIR}/copyright ${VLX_DEBIAN_CHANGELOG}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vlx)

# The desktop entry was made for the configured prefix; CPack installs under
# /usr, so name the program where this install puts it. (Runs after the other
# install rules: this file is included last.)
install(CODE "
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/VLX.desktop\")
  if(EXISTS \"\${entry}\")
    file(READ \"\${entry}\" text)
    string(REGEX REPLACE \"\\nExec=[^\\n]*\" \"\\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/VLX\" text \"\${text}\")
    file(WRITE \"\${entry}\" \"\${text}\")
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vlx)
set(CPACK_PACKAGE_VENDOR "VLX developers")
set(CPACK_PACKAGE_CONTACT ${VLX_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engineering calculator docked at the screen edge")
set(CPACK_PACKAGE_DESCRIPTION
    "VLX is an always-at-hand engineering calculator for the X11 desktop. A small
point at the screen edge slides out into an input line when the pointer touches
it; expressions in a forgiving notation (2x, 3(4+5), 2^3, 5!, 15%, 4.7k) show
their result in the same line. A categorised history list, user definitions
and a start-up table of them, typed system commands, a tray icon, an alarm
clock, a half-hour chime and a function plotter that measures areas and slopes
complete it.

The package also holds vlx-calc, the same calculator in a terminal, which plots
functions into image files as well.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VLX_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VLX_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load at run time, which dpkg-shlibdeps cannot see: Qt's X11
# platform plugin (libqxcb.so is in libqt6gui6); the fonts and Qt's translations
# for the Chinese interfaces.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
