# Installing like a Linux game: the program and its Sound folder in one
# folder (<prefix>/lib/kometrix), a launcher on the PATH (<prefix>/games),
# the desktop entry, the icons in the hicolor theme, the AppStream
# metainfo; and a Debian package of all of it made with CPack.

install(TARGETS kometrix RUNTIME DESTINATION ${KOMETRIX_INSTALL_LIBDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/kometrix.sh DESTINATION games RENAME kometrix)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.kometrix.Kometrix.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.kometrix.Kometrix.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/kometrix RENAME copyright)

set(CPACK_PACKAGE_NAME kometrix)
set(CPACK_PACKAGE_VENDOR "The Kometrix developers")
set(CPACK_PACKAGE_CONTACT "The Kometrix developers <kometrix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "horizontally scrolling space shooter")
set(CPACK_PACKAGE_DESCRIPTION "Kometrix is a German-language, single-player, horizontally
scrolling space shooter: shoot the enemies before they ram you or slip
past, collect the power-ups that clear the field, and survive the levels
as the game grows faster.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-2.0-0 (>= 2.26), libsdl2-mixer-2.0-0 (>= 2.6), libsdl2-ttf-2.0-0 (>= 2.20), libx11-6, timgm6mb-soundfont, xfonts-base, libc6, libstdc++6")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kometrix.example.org/")
set(CPACK_STRIP_FILES ON)
include(CPack)
