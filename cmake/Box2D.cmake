# Box2D: from Debian's source package of it (the tree in the source packages' cache, which the
# browser build compiles too) without its profiling timers, which cost a third of a bare library
# step and a tenth of the reference field's; the results are the same bits. Built so, its sines
# and cosines are the game's own (box2d/b2_stable_math.h) and the native and browser builds
# step bodies to the same bits, so each can verify the other's replays
# (ORBFLING_STABLE_BOX2D). Without that tree, the installed library (libbox2d-dev), timers and
# all, whose replays are trusted only by a build that says the same.
# scripts/install-deps.sh fetches the tree; ORBFLING_BOX2D_SOURCE names another, or NONE, as
# the Debian package does: it links the distribution's library rather than carry a copy.
set(ORBFLING_BOX2D_SOURCE "" CACHE STRING
  "Box2D source tree to build from (empty: the source packages' cache; NONE: the installed library)")

function(orbfling_box2d_tree out)
  set(tree "${ORBFLING_BOX2D_SOURCE}")
  if(NOT tree)
    if(DEFINED ENV{ORBFLING_WEB_PREFIX})
      set(cache "$ENV{ORBFLING_WEB_PREFIX}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(cache "$ENV{XDG_CACHE_HOME}/orbfling/web-deps")
    else()
      set(cache "$ENV{HOME}/.cache/orbfling/web-deps")
    endif()
    # The version the game is built and its replays recorded with.
    set(tree "${cache}/src/box2d-2.4.1")
  endif()
  if(tree STREQUAL "NONE" OR NOT EXISTS "${tree}/src/dynamics/b2_world.cpp")
    set(tree "")
  endif()
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()

orbfling_box2d_tree(ORBFLING_BOX2D_TREE)
if(NOT ORBFLING_BOX2D_TREE)
  find_package(box2d REQUIRED CONFIG)
  message(STATUS "Box2D: the installed library, with its profiling timers "
    "(scripts/install-deps.sh fetches the source that builds without them)")
  return()
endif()

message(STATUS "Box2D: built from ${ORBFLING_BOX2D_TREE}, without its profiling timers")
file(GLOB_RECURSE box2d_sources "${ORBFLING_BOX2D_TREE}/src/*.cpp")
list(FILTER box2d_sources EXCLUDE REGEX "/src/common/b2_timer\\.cpp$")
add_library(orbfling_box2d STATIC ${box2d_sources} "${CMAKE_CURRENT_LIST_DIR}/box2d/b2_timer.cpp")
# A system folder, as the installed headers are: the game's warnings are not the library's.
target_include_directories(orbfling_box2d SYSTEM
  PUBLIC "${ORBFLING_BOX2D_TREE}/include" PRIVATE "${ORBFLING_BOX2D_TREE}/src")
# As Debian builds it: no fused multiply-adds, whatever the flags, so the bits stay the same.
target_compile_options(orbfling_box2d PRIVATE -ffp-contract=off -w
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/box2d/b2_stable_math.h")
target_include_directories(orbfling_box2d PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../src")
target_compile_definitions(orbfling_box2d INTERFACE ORBFLING_STABLE_BOX2D)
if(EMSCRIPTEN)
  # Release speed where a frame's time goes (it steps about 17 times a frame), in a build made
  # for size.
  target_compile_options(orbfling_box2d PRIVATE -O3)
endif()
set_target_properties(orbfling_box2d PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(box2d::box2d ALIAS orbfling_box2d)
