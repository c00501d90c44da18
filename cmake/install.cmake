# SPDX-License-Identifier: GPL-2.0-or-later
# Installing the program as a desktop program: the binary, its menu entry, its icons drawn by
# its own renderer, its manual page and its AppStream metainfo; and the Debian package of all
# of it through CPack.
if(NOT TARGET personal_page)
    return()
endif()
include(GNUInstallDirs)

set(PACKAGE_VERSION_NUMBER "${PROJECT_VERSION}" CACHE INTERNAL "The project's version, for scripts/package")
set(PACKAGE_HOMEPAGE "https://example.org/personal-page" CACHE STRING
    "Home page; the metainfo's screenshots lie under its docs/")
set(PACKAGE_MAINTAINER "Personal Page maintainers <maintainers@users.noreply.c-seed-4631d98a.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(staged "${CMAKE_CURRENT_BINARY_DIR}/packaging")
configure_file("${packaging}/app.desktop.in" "${staged}/${PACKAGE_ID}.desktop" @ONLY)
configure_file("${packaging}/app.metainfo.xml.in" "${staged}/${PACKAGE_ID}.metainfo.xml" @ONLY)

# The icons, drawn at build time at each size the desktop's icon theme looks for.
set(icon_sizes 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
    set(icon "${staged}/icons/${size}x${size}/${PACKAGE_ID}.png")
    add_custom_command(OUTPUT "${icon}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${staged}/icons/${size}x${size}"
        COMMAND icon_draw ${size} "${icon}"
        DEPENDS icon_draw VERBATIM)
    list(APPEND icon_files "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# Manual pages and the package's changelog are installed compressed, as Debian keeps them.
set(man_page "${staged}/personal_page.1.gz")
add_custom_command(OUTPUT "${man_page}"
    COMMAND sh -c "gzip -9nc '${packaging}/personal_page.1' > '${man_page}'"
    DEPENDS "${packaging}/personal_page.1" VERBATIM)
set(changelog "${staged}/changelog.gz")
add_custom_command(OUTPUT "${changelog}"
    COMMAND sh -c "gzip -9nc '${packaging}/changelog' > '${changelog}'"
    DEPENDS "${packaging}/changelog" VERBATIM)
add_custom_target(desktop_files ALL DEPENDS ${icon_files} "${man_page}" "${changelog}")

install(TARGETS personal_page RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${staged}/${PACKAGE_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${staged}/${PACKAGE_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
set(doc_folder "${CMAKE_INSTALL_DATADIR}/doc/personal-page")
install(FILES "${packaging}/copyright" DESTINATION "${doc_folder}")
install(FILES "${changelog}" DESTINATION "${doc_folder}")

# The Debian package: personal-page_<version>_amd64.deb, its library dependencies read from
# the binary by dpkg-shlibdeps. `cpack` packs what the last build made (see scripts/package).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME personal-page)
set(CPACK_PACKAGE_VERSION "${PACKAGE_VERSION_NUMBER}")
set(CPACK_PACKAGE_CONTACT "${PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build a personal HTML page by answering seven questions")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small desktop program with an 80x25 text screen. It asks for a name, a text
colour, a background colour, a font, an e-mail address, an age and a favourite
food, and writes them into an HTML page named after the name, in the folder it
was started in (the home folder when it is started from the menu).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: xkbcommon reads the compose tables for dead keys from
# libx11-data at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-data")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
