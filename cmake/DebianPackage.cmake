# The Debian packages: one per install component, each with what Debian asks of a package (a
# changelog, a machine-readable copyright file, manual pages made from the programs' --help).
# Included last, after every install() rule, since CPack packs the components it finds then.
#
# Components: "game" (package orbfling) and, when its folder adds install rules, "server"
# (package orbfling-server).

include(cmake/Changelog.cmake)
find_program(ORBFLING_GZIP gzip REQUIRED)
find_program(ORBFLING_HELP2MAN help2man)
if(NOT ORBFLING_HELP2MAN)
  message(WARNING "help2man not found: no manual pages are installed")
endif()
set(ORBFLING_PACKAGE_OUT "${CMAKE_BINARY_DIR}/package-files")
set(ORBFLING_INSTALLED_CONTENT "${CMAKE_INSTALL_FULL_DATADIR}/orbfling/content")

# orbfling_package_docs(PACKAGE <name> COMPONENT <component>): /usr/share/doc/<name>/ with the
# changelog and the copyright file.
function(orbfling_package_docs)
  cmake_parse_arguments(ARG "" "PACKAGE;COMPONENT" "" ${ARGN})
  set(out "${ORBFLING_PACKAGE_OUT}/${ARG_PACKAGE}")
  orbfling_changelog(FILE "${CMAKE_SOURCE_DIR}/CHANGELOG.md" PACKAGE ${ARG_PACKAGE}
    VERSION ${PROJECT_VERSION} MAINTAINER "${ORBFLING_MAINTAINER}" DEBIAN changelog
    RELEASES unused)
  # Written only when it changes, so the compressed copy is not made again at every configure.
  file(CONFIGURE OUTPUT "${out}/changelog" CONTENT "${changelog}" @ONLY)
  # -n: no name or time stamp inside, so the package is the same from one build to the next.
  add_custom_command(OUTPUT "${out}/changelog.gz"
    COMMAND ${ORBFLING_GZIP} -9nkf "${out}/changelog"
    DEPENDS "${out}/changelog" VERBATIM)
  add_custom_target(${ARG_PACKAGE}-changelog ALL DEPENDS "${out}/changelog.gz")
  install(FILES "${out}/changelog.gz" "${CMAKE_SOURCE_DIR}/data/copyright"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ARG_PACKAGE} COMPONENT ${ARG_COMPONENT})
endfunction()

# orbfling_manual_page(TARGET <program> SECTION <n> NAME <one line> COMPONENT <component>
#                      [INCLUDE <help2man include file>] [ENV <VAR=value>...]): the program's
# manual page, made by help2man from its --help and --version every time the program is
# linked, so that an option added to the program is in its page without anyone writing it there.
function(orbfling_manual_page)
  cmake_parse_arguments(ARG "" "TARGET;SECTION;NAME;COMPONENT;INCLUDE" "ENV" ${ARGN})
  if(NOT ORBFLING_HELP2MAN)
    return()
  endif()
  set(page "${ORBFLING_PACKAGE_OUT}/man/${ARG_TARGET}.${ARG_SECTION}")
  set(include_args)
  set(include_depends)
  if(ARG_INCLUDE)
    set(include_args --include "${ARG_INCLUDE}")
    set(include_depends "${ARG_INCLUDE}")
  endif()
  # A development build's --help names the source tree's content folder as the default: the
  # page names the installed one.
  add_custom_command(OUTPUT "${page}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBFLING_PACKAGE_OUT}/man"
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${ARG_ENV}
      ${ORBFLING_HELP2MAN} --no-info --no-discard-stderr --section ${ARG_SECTION}
      --name "${ARG_NAME}" ${include_args} --output "${page}" $<TARGET_FILE:${ARG_TARGET}>
    COMMAND ${CMAKE_COMMAND} "-DPAGE=${page}" "-DFROM=${CMAKE_SOURCE_DIR}/content"
      "-DTO=${ORBFLING_INSTALLED_CONTENT}" -P "${CMAKE_SOURCE_DIR}/cmake/ManualPagePaths.cmake"
    COMMAND ${ORBFLING_GZIP} -9nf "${page}"
    DEPENDS ${ARG_TARGET} ${include_depends} "${CMAKE_SOURCE_DIR}/cmake/ManualPagePaths.cmake"
    VERBATIM)
  add_custom_target(${ARG_TARGET}-manual-page ALL DEPENDS "${page}.gz")
  install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${ARG_SECTION}
    COMPONENT ${ARG_COMPONENT})
endfunction()

get_cmake_property(ORBFLING_COMPONENTS COMPONENTS)

orbfling_package_docs(PACKAGE orbfling COMPONENT game)
configure_file(data/orbfling.h2m.in "${ORBFLING_PACKAGE_OUT}/orbfling.h2m" @ONLY)
orbfling_manual_page(TARGET orbfling SECTION 6 COMPONENT game
  NAME "fling the ball, burst the orbs, fill the bar"
  INCLUDE "${ORBFLING_PACKAGE_OUT}/orbfling.h2m")
set(CPACK_COMPONENTS_ALL game)
if("server" IN_LIST ORBFLING_COMPONENTS)
  orbfling_package_docs(PACKAGE orbfling-server COMPONENT server)
  orbfling_manual_page(TARGET orbfling-server SECTION 8 COMPONENT server
    NAME "the online leaderboard of orbfling"
    INCLUDE "${CMAKE_SOURCE_DIR}/data/orbfling-server.h2m"
    # Its defaults name the user's folders: the page names them as the user reads them, not
    # as they were for whoever built it.
    ENV "HOME=$HOME" "XDG_DATA_HOME=")
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME orbfling)
set(CPACK_PACKAGE_VENDOR "The orbfling developers")
# Each package's summary is the first line of its own description: a project-wide summary
# other than CPack's default would be put in front of every package's.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBFLING_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
# The shared libraries the binaries link (SDL2, SDL2_ttf, Box2D, SQLite...) by their runtime
# packages, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME orbfling)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_DEBIAN_GAME_DESCRIPTION "${PROJECT_DESCRIPTION}
Aim the ball, fling it across the field and burst the orbs it hits into
particles that fill the experience bar; level up and spend the money in the
store on colours, upgrades and gadgets, while black holes, missiles and the
death border end the careless run.
.
A single-player arcade game for the mouse or a touch screen.")
# The font is opened by its path, so no library names its package.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME orbfling-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Online leaderboard server of the orbfling game
Keeps the best levels of orbfling's players and serves their ranks over HTTP,
on SQLite or PostgreSQL. It comes with a systemd unit, orbfling-server.service,
that runs it under a user of its own, listening on the loopback address.")

include(CPack)
