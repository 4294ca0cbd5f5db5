# The browser page: the game as index.html + index.js + index.wasm + index.data, linked into
# page-stage/ and packed into page/ (content-hashed names, the service worker, .br and .gz
# beside each file), with the web manifest and its icons. Included by CMakeLists.txt in emcmake
# builds.
set(ORBFLING_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(ORBFLING_STAGE_DIR ${CMAKE_BINARY_DIR}/page-stage)
set(ORBFLING_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${ORBFLING_FONT})
  message(FATAL_ERROR "DejaVu Sans is missing: install fonts-dejavu-core")
endif()
# Debian's own interpreter: fontTools and brotli are its packages (install-deps.sh --web).
find_program(ORBFLING_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The font cut to the characters of the game's texts; the step fails on a text it cannot show.
set(ORBFLING_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
file(GLOB_RECURSE ORBFLING_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/content/*.json)
add_custom_command(OUTPUT ${ORBFLING_FONT_SUBSET}
  COMMAND ${ORBFLING_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/web/font-subset.py ${ORBFLING_FONT}
    ${ORBFLING_FONT_SUBSET} ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/font-subset.py ${ORBFLING_FONT} ${ORBFLING_TEXT_SOURCES}
  VERBATIM)
add_custom_target(orbfling_font DEPENDS ${ORBFLING_FONT_SUBSET})

add_executable(orbfling app/web_main.cpp)
target_link_libraries(orbfling PRIVATE orbfling_game orbfling_warnings)
set_target_properties(orbfling PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${ORBFLING_STAGE_DIR})
target_link_options(orbfling PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/density.js"
  # The content and the font at the paths the game reads them from.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${ORBFLING_FONT_SUBSET}@${ORBFLING_FONT}"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ccall','addRunDependency','removeRunDependency']")
set_property(TARGET orbfling APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/density.js ${ORBFLING_FONT_SUBSET})
add_dependencies(orbfling orbfling_font)
add_custom_command(TARGET orbfling POST_BUILD
  COMMAND ${ORBFLING_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/web/pack-page.py ${ORBFLING_STAGE_DIR}
    ${ORBFLING_PAGE_DIR} ${CMAKE_SOURCE_DIR}/web/sw.js
  VERBATIM)

# The manifest as it stands; the icons drawn by a script, at the sizes phones ask for.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORBFLING_ICONS ${ORBFLING_STAGE_DIR}/icon-192.png ${ORBFLING_STAGE_DIR}/icon-512.png)
add_custom_command(OUTPUT ${ORBFLING_ICONS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/make-icons.py ${ORBFLING_STAGE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/make-icons.py VERBATIM)
add_custom_command(OUTPUT ${ORBFLING_STAGE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
    ${ORBFLING_STAGE_DIR}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest VERBATIM)
add_custom_target(orbfling_page_files ALL DEPENDS ${ORBFLING_ICONS}
  ${ORBFLING_STAGE_DIR}/manifest.webmanifest)
add_dependencies(orbfling orbfling_page_files)

# The heavy field's timing page (bench/web), beside the game's: page/heavy.html.
if(ORBFLING_TESTS)
  add_executable(heavy_field_page bench/web/HeavyFieldPage.cpp)
  target_include_directories(heavy_field_page PRIVATE tests)
  target_link_libraries(heavy_field_page PRIVATE orbfling_game orbfling_warnings)
  set_target_properties(heavy_field_page PROPERTIES OUTPUT_NAME heavy SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${ORBFLING_PAGE_DIR})
  target_link_options(heavy_field_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sMINIFY_HTML=0 "SHELL:--preload-file ${ORBFLING_FONT}@${ORBFLING_FONT}")

  # The games client over fetch against servers the smoke test starts: checks/games.html,
  # beside the page (not in it: nothing of it is deployed).
  add_executable(games_server_page tests/web/GamesServerPage.cpp)
  target_link_libraries(games_server_page PRIVATE orbfling_platform nlohmann_json::nlohmann_json
    orbfling_warnings)
  set_target_properties(games_server_page PROPERTIES OUTPUT_NAME games SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
  target_link_options(games_server_page PRIVATE -sENVIRONMENT=web -sMINIFY_HTML=0)
endif()
