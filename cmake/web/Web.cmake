# The web build (scripts/web): the same layers compiled by emscripten into a static folder
# ROLLWAY_WEB_OUT (default build-web/play): index.html (web/index.html), game.js, game.wasm
# and game.data, the package of the scenes, templates, sprites, fonts, audio clips and the
# pictures drawn at build time. With ROLLWAY_WEB_TESTS, also the test page beside it
# (play-tests/): the same game with the test scripts in its package and `?script=` on, for
# the browser tests; the player's page has neither. The third-party libraries are our own
# emscripten builds of Debian's sources (ROLLWAY_WEB_DEPS, made by scripts/web); nothing is
# downloaded here.
#
# Web-only sources live in src/platform/web/, src/leaderboard/web/ and src/app/web/; the
# desktop's entry point and the desktop-only systems stay out. Everything else is the
# desktop's code: where a browser differs, a seam's desktop side is a …Desktop.cpp file (left
# out here) and its page side is in a web/ folder; the GL dialect is a header of each
# (src/platform/web/render/ here).

set(ROLLWAY_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (scripts/web makes it)")
set(ROLLWAY_WEB_AUDIO "" CACHE PATH "The generated audio clips (the desktop build's build/assets/audio)")
set(ROLLWAY_WEB_PICTURES "" CACHE PATH "The pictures drawn in code at build time (the desktop build's build/assets/pictures)")
set(ROLLWAY_WEB_OUT "${CMAKE_BINARY_DIR}/play" CACHE PATH "Where the page is written")
option(ROLLWAY_WEB_TESTS "Also build the test page (scripts and ?script=) beside the player's" OFF)
if(NOT EXISTS "${ROLLWAY_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "ROLLWAY_WEB_DEPS must name the web libraries' prefix: build with scripts/web")
endif()
if(NOT EXISTS "${ROLLWAY_WEB_AUDIO}/MainMenu.ogg")
  message(FATAL_ERROR "ROLLWAY_WEB_AUDIO must hold the generated clips (build the desktop's rollway_audio first)")
endif()
if(NOT EXISTS "${ROLLWAY_WEB_PICTURES}/made")
  message(FATAL_ERROR "ROLLWAY_WEB_PICTURES must hold the drawn pictures (build the desktop's rollway_pictures first)")
endif()
set(deps ${ROLLWAY_WEB_DEPS})

# The game reads its files from the data package, at the same places on every page.
set(web_assets /assets)
set(web_audio /audio)
set(web_pictures /pictures)
set(web_fonts /usr/share/fonts/truetype/dejavu)
set(web_flags -fwasm-exceptions)

file(GLOB_RECURSE web_platform_sources CONFIGURE_DEPENDS src/platform/*.cpp)
# rollway-server's API goes through the browser's fetch here (src/platform/web/), not cpp-httplib.
list(FILTER web_platform_sources EXCLUDE REGEX ".*/src/platform/backend/Https?(Backend|Module)\\.cpp$")
# A seam's desktop side (…Desktop.cpp); its page side is in src/platform/web/.
list(FILTER web_platform_sources EXCLUDE REGEX ".*Desktop\\.cpp$")
add_library(rollway_platform OBJECT ${web_platform_sources})
target_include_directories(rollway_platform PUBLIC src)
# libc++ 13 has no <coroutine> yet; ours sits first on the path.
target_include_directories(rollway_platform SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web/compat)
target_include_directories(rollway_platform SYSTEM PRIVATE
  ${deps}/include ${deps}/include/SDL2 ${deps}/include/bullet ${deps}/include/imgui ${deps}/include/stb)
# WebGL 2's GlDialect.h, the one render/Gl.h takes.
target_include_directories(rollway_platform PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/render)
target_compile_definitions(rollway_platform
  PUBLIC ROLLWAY_ASSET_DIR="${web_assets}" ROLLWAY_AUDIO_DIR="${web_audio}" ROLLWAY_PICTURE_DIR="${web_pictures}"
  PRIVATE GLM_ENABLE_EXPERIMENTAL)
target_compile_options(rollway_platform PUBLIC ${web_flags})

# The leaderboard's rules and SQLite store: the embedded backend.
file(GLOB web_leaderboard_sources CONFIGURE_DEPENDS src/leaderboard/*.cpp src/leaderboard/web/*.cpp)
list(FILTER web_leaderboard_sources EXCLUDE REGEX ".*Desktop\\.cpp$")
add_library(rollway_leaderboard OBJECT ${web_leaderboard_sources})
target_include_directories(rollway_leaderboard PUBLIC src)
target_include_directories(rollway_leaderboard SYSTEM BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/web/compat)
target_include_directories(rollway_leaderboard SYSTEM PRIVATE ${deps}/include)
target_compile_options(rollway_leaderboard PRIVATE ${web_flags})

file(GLOB_RECURSE web_game_sources CONFIGURE_DEPENDS
  src/flow/*.cpp src/tyre/*.cpp src/world/*.cpp src/economy/*.cpp src/menu/*.cpp src/audio/*.cpp
  src/ads/*.cpp src/art/*.cpp)
add_library(rollway_game OBJECT ${web_game_sources})
target_link_libraries(rollway_game PUBLIC rollway_platform)

file(GLOB_RECURSE web_app_sources CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER web_app_sources EXCLUDE REGEX ".*/src/app/(main|WindowedRun|Headless)\\.cpp$")
list(FILTER web_app_sources EXCLUDE REGEX ".*/src/app/web/WebMain\\.cpp$")   # each page's own
add_library(rollway_app OBJECT ${web_app_sources})
target_link_libraries(rollway_app PUBLIC rollway_game)
add_dependencies(rollway_app rollway_version)

# The stb libraries' code (the desktop links Debian's libstb).
add_library(rollway_web_stb OBJECT cmake/web/stb.cpp)
target_include_directories(rollway_web_stb SYSTEM PRIVATE ${deps}/include/stb)

# The data package: what the game opens, at the paths it opens them by.
set(web_package
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/scenes@${web_assets}/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/templates@${web_assets}/templates"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@${web_assets}/sprites"
  "SHELL:--preload-file ${ROLLWAY_WEB_AUDIO}@${web_audio}"
  "SHELL:--preload-file ${ROLLWAY_WEB_PICTURES}@${web_pictures}"
  "SHELL:--exclude-file *appIcon*"   # the page's icons, beside it
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf")
set(web_exports _main,_rollway_play,_rollway_flush,_rollway_stats,_rollway_type,_rollway_key,_rollway_pause,_rollway_api_arrived)
# The package's files are not sources: list them so that a changed scene repacks.
file(GLOB_RECURSE web_package_files CONFIGURE_DEPENDS assets/scenes/* assets/templates/* assets/sprites/*)
file(GLOB_RECURSE web_script_files CONFIGURE_DEPENDS tests/scenario/scripts/* tests/web/scripts/*)

# A page: TARGET written as game.js, game.wasm and game.data into FOLDER, with index.html.
function(rollway_web_page target folder)
  cmake_parse_arguments(PAGE "TESTS" "" "" ${ARGN})
  set(package ${web_package})
  set(exports ${web_exports})
  set(package_files ${web_package_files})
  if(PAGE_TESTS)
    list(APPEND package "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenario/scripts@/scripts"
                        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/web/scripts@/scripts")
    string(APPEND exports ",_rollway_click_point,_rollway_inspect")
    list(APPEND package_files ${web_script_files})
  endif()
  file(MAKE_DIRECTORY ${folder})
  add_executable(${target} ${CMAKE_SOURCE_DIR}/src/app/web/WebMain.cpp $<TARGET_OBJECTS:rollway_web_stb>)
  if(PAGE_TESTS)
    target_compile_definitions(${target} PRIVATE ROLLWAY_WEB_TESTS)
  endif()
  target_link_libraries(${target} PRIVATE rollway_app rollway_game rollway_platform rollway_leaderboard
    ${deps}/lib/libSDL2.a ${deps}/lib/libimgui.a ${deps}/lib/libBulletDynamics.a
    ${deps}/lib/libBulletCollision.a ${deps}/lib/libLinearMath.a ${deps}/lib/libsqlite3.a)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${folder})
  target_link_options(${target} PRIVATE ${web_flags}
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
    "--js-library=${CMAKE_SOURCE_DIR}/cmake/web/pixel_ratio.js"
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=${exports} ${package})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${package_files} ${ROLLWAY_WEB_PICTURES}/made
    ${CMAKE_SOURCE_DIR}/cmake/web/pixel_ratio.js)
  # The page, its manifest and icons (drawn by tools/picturegen), and the service worker
  # that keeps them all for offline starts.
  add_custom_command(OUTPUT ${folder}/index.html ${folder}/manifest.webmanifest
      ${folder}/icon-192.png ${folder}/icon-512.png ${folder}/icon-maskable.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${folder}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${folder}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${ROLLWAY_WEB_PICTURES}/appIcon192.png ${folder}/icon-192.png
    COMMAND ${CMAKE_COMMAND} -E copy ${ROLLWAY_WEB_PICTURES}/appIcon512.png ${folder}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -E copy ${ROLLWAY_WEB_PICTURES}/appIconMaskable.png ${folder}/icon-maskable.png
    DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
            ${ROLLWAY_WEB_PICTURES}/made VERBATIM)
  add_custom_command(OUTPUT ${folder}/sw.js
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
            -P ${CMAKE_SOURCE_DIR}/cmake/web/ServiceWorker.cmake
    DEPENDS ${target} ${folder}/index.html ${folder}/manifest.webmanifest ${folder}/icon-192.png
            ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web/ServiceWorker.cmake VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${folder}/index.html ${folder}/sw.js)
endfunction()

rollway_web_page(rollway_web ${ROLLWAY_WEB_OUT})
if(ROLLWAY_WEB_TESTS)
  get_filename_component(web_out_parent ${ROLLWAY_WEB_OUT} DIRECTORY)
  rollway_web_page(rollway_web_tests ${web_out_parent}/play-tests TESTS)
endif()
