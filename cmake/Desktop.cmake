# Installing like a desktop game: the binary in bin/, the content in share/orbfling/, a menu
# entry with its icons and AppStream metainfo, and a Debian package of all of it (CPack).

install(TARGETS orbfling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orbfling/content
  FILES_MATCHING PATTERN "*.json")

set(ORBFLING_DATA_OUT "${CMAKE_BINARY_DIR}/data")
configure_file(data/orbfling.desktop.in "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.desktop" @ONLY)
configure_file(data/orbfling.metainfo.xml.in
  "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is authored as SVG; menus that want pixels get PNGs rendered from it at build time.
set(ORBFLING_ICON_SVG "${CMAKE_SOURCE_DIR}/data/icons/orbfling.svg")
install(FILES "${ORBFLING_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${ORBFLING_APP_ID}.svg)
find_program(ORBFLING_RSVG_CONVERT rsvg-convert)
if(ORBFLING_RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 16 24 32 48 64 128 256 512)
    set(png "${ORBFLING_DATA_OUT}/icons/${size}x${size}/${ORBFLING_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBFLING_DATA_OUT}/icons/${size}x${size}"
      COMMAND ${ORBFLING_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${ORBFLING_ICON_SVG}"
      DEPENDS "${ORBFLING_ICON_SVG}" VERBATIM)
    list(APPEND icon_pngs "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): only the SVG icon is installed")
endif()

# The metainfo's screenshots, taken by the game itself with no display; publish them at
# ORBFLING_SCREENSHOT_URL. A fresh save each time, so they show a first run.
set(shots "${CMAKE_BINARY_DIR}/screenshots")
add_custom_command(OUTPUT "${shots}/start.png" "${shots}/run.png"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${shots}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${shots}/save.db"
  COMMAND orbfling --screenshot "${shots}/start.png" --frames 30 --seed 1 --save "${shots}/save.db"
    --content "${CMAKE_SOURCE_DIR}/content"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${shots}/save.db"
  COMMAND orbfling --screenshot "${shots}/run.png" --frames 300 --seed 7 --autoplay
    --save "${shots}/save.db" --content "${CMAKE_SOURCE_DIR}/content"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${shots}/save.db"
  DEPENDS orbfling VERBATIM)
add_custom_target(screenshots DEPENDS "${shots}/start.png" "${shots}/run.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbfling)
set(CPACK_PACKAGE_VENDOR "The orbfling developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Aim the ball, fling it across the field and burst the orbs it hits into particles that fill the experience bar; level up and spend the money in the store.")
set(ORBFLING_MAINTAINER "The orbfling developers <maintainers@orbfling.example>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBFLING_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
# The shared libraries the binary links (SDL2, SDL2_ttf, Box2D, SQLite...) by their runtime
# packages, as dpkg-shlibdeps finds them; the font is opened by path, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
