# Precompiled headers: the heavy standard and third-party headers (cmake/pch/) are parsed once per
# build tree instead of once per source. Every source still includes what it uses: the browser
# build has no precompiled headers, so an include left out fails there.
#
#   curbside_pch_donor(NAME HEADER LIBRARY...)   an object library that only builds HEADER's
#                                                precompiled form, with LIBRARY's flags
#   curbside_use_pch(DONOR TARGET...)            TARGETs compile with DONOR's precompiled header
#
# A precompiled header is used only when the compiler sees the same flags and macros as when it
# was made; -Winvalid-pch says so when it is not (an error under CURBSIDE_WERROR), so a change of
# flags cannot quietly cost the build its speed.
option(CURBSIDE_PCH "Precompile the common standard and third-party headers" ON)
if(EMSCRIPTEN)
  set(CURBSIDE_PCH OFF)
endif()

function(curbside_pch_donor name header)
  if(NOT CURBSIDE_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiled only for the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${header})
  target_compile_options(${name} PRIVATE -Winvalid-pch)
endfunction()

function(curbside_use_pch donor)
  if(NOT CURBSIDE_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    # GCC 12 sees libstdc++'s inlined string copies through a precompiled header as out-of-bounds
    # writes (false -Warray-bounds and -Wstringop-overflow, fixed in GCC 13); the browser build
    # keeps both warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
    endif()
  endforeach()
endfunction()
