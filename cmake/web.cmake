# The browser build (the `web` preset, emscripten's toolchain): where its libraries come from, and
# how the game is compiled and linked to WebAssembly. Included by CMakeLists.txt when EMSCRIPTEN.
#
# The libraries are built once by scripts/web-libs into a sysroot outside the work tree;
# CURBSIDE_WEB_SYSROOT names it (scripts/build web passes it; by default the script is asked).

if(NOT CURBSIDE_WEB_SYSROOT)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-libs --path
                  OUTPUT_VARIABLE CURBSIDE_WEB_SYSROOT OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(CURBSIDE_WEB_SYSROOT ${CURBSIDE_WEB_SYSROOT} CACHE PATH "The browser build's libraries (scripts/web-libs)")
endif()
if(NOT EXISTS ${CURBSIDE_WEB_SYSROOT}/.complete)
  message(FATAL_ERROR "The browser build's libraries are not built yet: run `scripts/setup web` (looked in ${CURBSIDE_WEB_SYSROOT})")
endif()
# Ahead of emscripten's own sysroot, whose SDL2 package file would ask for a download.
list(PREPEND CMAKE_FIND_ROOT_PATH ${CURBSIDE_WEB_SYSROOT})
include_directories(SYSTEM ${CURBSIDE_WEB_SYSROOT}/include)  # stb, which has no package file

# Every object of a threaded WebAssembly program shares one memory model; the game catches
# exceptions (level files, the store), which emscripten leaves off unless asked.
add_compile_options(-pthread -fexceptions)
# emscripten 3.1.6's C++ library has C++20 coroutines only under std::experimental: web/include
# has a <coroutine> that names them in std, which clang 14 accepts with a deprecation warning.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

# Emscripten's JavaScript optimiser needs acorn, which Debian installs where node does not look.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
set(CURBSIDE_PLATFORM_LIBS SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)

# The game's files as the page sees them: assets at /assets, the interface fonts beside them.
set(CURBSIDE_ASSET_ROOT /assets)
set(CURBSIDE_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)

# The page: index.html and its script, the game's code (curbside.wasm, curbside.js, the thread
# workers' script) and its packed files (curbside.data), all in <build>/web.
function(curbside_web_page target)
  set(out ${CMAKE_BINARY_DIR}/web)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} OUTPUT_NAME curbside SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web,worker
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sMAXIMUM_MEMORY=2GB
    # Threads start from workers made before the game starts, so that a thread joined at once
    # (texture making at start-up) never waits for the page's event loop.
    -sPTHREAD_POOL_SIZE=16
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=ccall,addRunDependency,removeRunDependency
    # JavaScript helpers that SDL2 calls (its audio resumes on the first tap or key through one).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    -sEXPORTED_FUNCTIONS=_main
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CURBSIDE_WEB_FONT_DIR}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${CURBSIDE_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/library-funcs.json)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${out}/index.html)
endfunction()
