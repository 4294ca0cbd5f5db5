# Installing like a desktop game: the binary in games/, the content in share/orbfling/, a menu
# entry with its icons and AppStream metainfo; all of it the install component "game", which
# cmake/DebianPackage.cmake makes the package orbfling of.

install(TARGETS orbfling RUNTIME DESTINATION ${ORBFLING_INSTALL_GAMESDIR} COMPONENT game)
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orbfling/content
  COMPONENT game FILES_MATCHING PATTERN "*.json")

set(ORBFLING_DATA_OUT "${CMAKE_BINARY_DIR}/data")
# The menu runs the installed binary by its path: /usr/games is not on every session's PATH.
set(ORBFLING_GAME_BINARY "${ORBFLING_INSTALL_FULL_GAMESDIR}/orbfling")
include(cmake/Changelog.cmake)
orbfling_changelog(FILE "${CMAKE_SOURCE_DIR}/CHANGELOG.md" PACKAGE orbfling
  VERSION ${PROJECT_VERSION} MAINTAINER "${ORBFLING_MAINTAINER}" DEBIAN unused
  RELEASES ORBFLING_RELEASES)
configure_file(data/orbfling.desktop.in "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.desktop" @ONLY)
configure_file(data/orbfling.metainfo.xml.in
  "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES "${ORBFLING_DATA_OUT}/${ORBFLING_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The icon is authored as SVG; menus that want pixels get PNGs rendered from it at build time.
set(ORBFLING_ICON_SVG "${CMAKE_SOURCE_DIR}/data/icons/orbfling.svg")
install(FILES "${ORBFLING_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${ORBFLING_APP_ID}.svg COMPONENT game)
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
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      COMPONENT game)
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
