# Helpers shared by every folder's CMakeLists.txt.

# Qt's moc step keeps its old list of headers when a re-glob adds files to a
# target, so a new class with signals would not link. When the file set of a
# target changes, drop the step's time stamp so that it runs again.
function(lumvane_refresh_moc_on_new_files target sources)
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(old "")
  if(EXISTS ${listfile})
    file(READ ${listfile} old)
  endif()
  if(NOT old STREQUAL sources)
    file(WRITE ${listfile} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# lumvane_module(<target> <folder> [EXCLUDE <subfolder>...] LIBS <libs...>)
# A static library made of every .cpp under <folder> (new files are picked up
# on the next build), with the repository root as its include root.
function(lumvane_module target folder)
  cmake_parse_arguments(M "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  foreach(ex ${M_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/${ex}/")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_LIBS})
    lumvane_refresh_moc_on_new_files(${target} "${sources}")
  else()
    # Nothing to compile yet: the target still carries its include root and links.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_LIBS})
  endif()
endfunction()

# lumvane_subdirectories(): add every direct subfolder that has a CMakeLists.txt.
function(lumvane_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# lumvane_gtest(<name> SOURCES <files...> LIBS <libs...> [TIMEOUT s] [LABELS l...])
# A GoogleTest executable run by CTest. Each test case is its own CTest test;
# every test gets a private HOME and XDG folders (see tests/support).
function(lumvane_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE lumvane_test_main ${T_LIBS})
  set(labels)
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${labels}
               ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# lumvane_link_closure(<out> <libs...>)
# The targets among <libs> and every target they link, directly or not.
function(lumvane_link_closure out)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()  # a plain library name, a link flag, a generator expression
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported)
      continue()
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
    endif()
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# lumvane_fuzz_instrument(<fuzz target> <libs...>)
# Builds each of our libraries that <libs> bring in with libFuzzer's coverage
# instrumentation, so that the fuzz target sees their branches and
# comparisons. Every program linking an instrumented library gets the
# sanitizer runtime that answers the coverage calls (no-ops outside a fuzz
# target). Where the fuzz build has its own instrumented libjpeg-turbo
# (cmake/FuzzJpeg.cmake), the fuzz target links it in place of the system's.
function(lumvane_fuzz_instrument name)
  lumvane_link_closure(closure ${ARGN})
  foreach(lib ${closure})
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    get_target_property(done ${lib} LUMVANE_FUZZ_INSTRUMENTED)
    if(imported OR done OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    set_property(TARGET ${lib} PROPERTY LUMVANE_FUZZ_INSTRUMENTED ON)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${lib} INTERFACE -fsanitize=fuzzer-no-link)
  endforeach()
  if("JPEG::JPEG" IN_LIST closure AND TARGET lumvane_fuzz_jpeg)
    # Whole, so that every libjpeg call resolves to it before the shared library.
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumvane_fuzz_jpeg>")
  endif()
endfunction()

# lumvane_fuzz(<name> SOURCES <files...> LIBS <libs...> [SECONDS s] [CORPUS dir])
# A libFuzzer target, run by CTest for a few seconds on a copy of the seed
# corpus in <dir> (kept in the build folder, so that local runs add to it).
# Built only with clang and LUMVANE_FUZZ on, with every library it links
# instrumented; otherwise the same entry point is built into a small replay
# driver that runs the corpus files once.
function(lumvane_fuzz name)
  cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  if(LUMVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    lumvane_fuzz_instrument(${name} ${F_LIBS})
    set(args -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=0)
    if(F_CORPUS)
      set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
      add_test(NAME ${name}
               COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                       sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\" '${work}' '${F_CORPUS}'"
                       $<TARGET_FILE:${name}> ${args})
    else()
      add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> ${args})
    endif()
  else()
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    if(F_CORPUS)
      add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> ${F_CORPUS})
    else()
      add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}>)
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
