# The fuzz build's own libjpeg-turbo: the source of the installed version,
# compiled with coverage instrumentation (and AddressSanitizer in the sanitizer
# build) into a static library that lumvane_fuzz links into every fuzz target
# whose libraries use JPEG::JPEG. Without it libFuzzer sees none of the
# decoder's branches behind our JPEG wrapper. The tests and programs keep the
# system's library.
#
# The source is unpacked once into the user's cache folder by
# tools/jpeg-source.sh. Where that fails (no network), the fuzz targets use the
# system's library, uninstrumented, and configure says so.

function(lumvane_fuzz_jpeg)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache "$ENV{XDG_CACHE_HOME}/lumvane")
  else()
    set(cache "$ENV{HOME}/.cache/lumvane")
  endif()
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/jpeg-source.sh ${cache}
                  OUTPUT_VARIABLE tree OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE fetch_log RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0 OR NOT EXISTS "${tree}/CMakeLists.txt")
    message(WARNING "No libjpeg-turbo source for the fuzz build: the fuzz targets use the "
                    "system's JPEG library without coverage instrumentation.\n${fetch_log}")
    return()
  endif()
  message(STATUS "Fuzz build: instrumented libjpeg-turbo from ${tree}")

  include(ExternalProject)
  set(flags "-fsanitize=fuzzer-no-link")
  if(LUMVANE_SANITIZE)
    string(APPEND flags " -fsanitize=address -fno-omit-frame-pointer")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/fuzz-jpeg)
  set(lib ${dir}/build/libjpeg.a)
  # One compile job at a time: the step runs beside the rest of the build.
  ExternalProject_Add(lumvane_fuzz_jpeg_build
    SOURCE_DIR ${tree}
    PREFIX ${dir}
    BINARY_DIR ${dir}/build
    CMAKE_ARGS -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
               -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS=${flags}
               -DCMAKE_POSITION_INDEPENDENT_CODE=ON
               -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static --parallel 1
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${lib})
  add_library(lumvane_fuzz_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(lumvane_fuzz_jpeg PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(lumvane_fuzz_jpeg lumvane_fuzz_jpeg_build)
endfunction()

lumvane_fuzz_jpeg()
