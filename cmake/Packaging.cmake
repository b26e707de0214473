# Installing like a Linux game, where the FHS puts each part:
#   <prefix>/lib/games/kometrix/kometrix   the program (architecture-dependent)
#   <prefix>/lib/games/kometrix/Sound      a link to the sound folder, because
#                                          the program finds Sound beside itself
#   <prefix>/share/games/kometrix/Sound    the sound files (shared data)
#   <prefix>/games/kometrix                a link to the program, on the PATH
# plus the desktop entry, the icons in the hicolor theme, the AppStream
# metainfo, the manual pages and the documents; and a Debian package of all
# of it made with CPack. The source package in debian/ builds the same
# package with debhelper from this same install step.

set(KOMETRIX_INSTALL_PROGRAMDIR "lib/games/kometrix" CACHE STRING
  "Folder (relative to the install prefix) that holds the program and the link to its Sound folder")
set(KOMETRIX_INSTALL_DATADIR "share/games/kometrix" CACHE STRING
  "Folder (relative to the install prefix) that holds the Sound folder")

install(TARGETS kometrix RUNTIME DESTINATION ${KOMETRIX_INSTALL_PROGRAMDIR})
# The recordings of the music in Sound/rendered/ (tools/CMakeLists.txt) are
# for platforms without FluidSynth; this package plays the music live and
# leaves them out.
install(DIRECTORY ${KOMETRIX_SOUND_DIR} DESTINATION ${KOMETRIX_INSTALL_DATADIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN rendered EXCLUDE)
# Relative links, so the installed tree works under any prefix (and in the
# package's staging folder).
file(RELATIVE_PATH sound_link /${KOMETRIX_INSTALL_PROGRAMDIR} /${KOMETRIX_INSTALL_DATADIR}/Sound)
file(RELATIVE_PATH program_link /games /${KOMETRIX_INSTALL_PROGRAMDIR}/kometrix)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/games\")
  file(CREATE_LINK \"${sound_link}\" \"\${root}/${KOMETRIX_INSTALL_PROGRAMDIR}/Sound\" SYMBOLIC)
  file(CREATE_LINK \"${program_link}\" \"\${root}/games/kometrix\" SYMBOLIC)
")

set(doc share/doc/kometrix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.kometrix.Kometrix.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/org.kometrix.Kometrix.metainfo.xml @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.kometrix.Kometrix.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.kometrix.Kometrix.metainfo.xml DESTINATION share/metainfo)
# The machine-readable copyright file, for CPack's package. The source
# package's build (debian/rules) turns this off: there dh_installdocs
# installs debian/copyright, the same text (scripts/check-source-package
# keeps the two the same).
option(KOMETRIX_INSTALL_COPYRIGHT "Install packaging/copyright into share/doc/kometrix" ON)
if(KOMETRIX_INSTALL_COPYRIGHT)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc})
endif()

# The manual pages and the changelog, compressed the way Debian wants them
# (gzip -9, without name or time stamp, so every build gives the same bytes).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(KOMETRIX_PACKAGE_DOCS)
function(kometrix_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_EXECUTABLE} -9nc ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${input}")
  set(KOMETRIX_PACKAGE_DOCS ${KOMETRIX_PACKAGE_DOCS} ${output} PARENT_SCOPE)
endfunction()
kometrix_gzip(${PROJECT_SOURCE_DIR}/packaging/kometrix.6 ${CMAKE_BINARY_DIR}/packaging/kometrix.6.gz)
kometrix_gzip(${PROJECT_SOURCE_DIR}/packaging/kometrix.de.6 ${CMAKE_BINARY_DIR}/packaging/kometrix.de.6.gz)
kometrix_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(kometrix_package_docs ALL DEPENDS ${KOMETRIX_PACKAGE_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/packaging/kometrix.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kometrix.de.6.gz DESTINATION share/man/de/man6 RENAME kometrix.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc})

set(CPACK_PACKAGE_NAME kometrix)
set(CPACK_PACKAGE_VENDOR "The Kometrix developers")
set(CPACK_PACKAGE_CONTACT "Kometrix-Entwickler <team@kometrix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "horizontally scrolling space shooter")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kometrix is a German-language, single-player, horizontally scrolling
space shooter: shoot the enemies before they ram you or slip past,
collect the power-ups that clear the field, and survive the levels as
the game grows faster.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries linked into the binary come from dpkg-shlibdeps; the rest
# are named here: FluidSynth, which the program loads itself (dlopen) when
# the music starts, so dpkg-shlibdeps cannot see it (2.3.0 or later: the
# music worker keeps the pieces' instruments loaded with
# fluid_synth_pin_preset, new in 2.3.0; an older library leaves the music
# silent with one line on stderr), and the General MIDI soundfont that plays
# the music. The fonts are inside the program, and so is the farewell box,
# which the game draws itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3 (>= 2.3.0), timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOMETRIX_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
include(CPack)
