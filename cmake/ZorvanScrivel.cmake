# Helpers shared by every subsystem's CMakeLists.txt.

# zs_add_library(<target> SOURCES ... [LIBS ...])
# One static library per subsystem folder; the project's warning flags apply to it.
function(zs_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${ZS_WARNING_FLAGS})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  zs_precompile_qt_headers(${target} ${ARG_LIBS})
endfunction()

# zs_add_folder_library(<target> [LIBS ...])
# The library of one source folder: every .cpp and .h directly in it, so that
# adding a file needs no edit here.
function(zs_add_folder_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB implementation CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT implementation)
    # A folder of headers only (or none yet) still gives a target to link against.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
  else()
    zs_add_library(${target} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
  zs_refuse_linux_implementations(${target} ${sources})
endfunction()

# zs_refuse_linux_implementations(<target> <sources>...)
# The build stops when a subsystem folder includes a class of platform/x11 or
# platform/linux: only src/app makes those. The folders of the
# implementations themselves are exempt.
function(zs_refuse_linux_implementations target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "/src/platform/(x11|linux)$")
    return()
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layering)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/RefuseLinuxImplementations.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/RefuseLinuxImplementations.cmake
    COMMENT "Checking that ${target} makes no Linux implementation"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# zs_add_executable(<target> SOURCES ... [LIBS ...])
function(zs_add_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${ZS_WARNING_FLAGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  zs_precompile_qt_headers(${target} ${ARG_LIBS})
endfunction()

# zs_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program with the shared test main. Tests are discovered when
# CTest runs (PRE_TEST), never at build time, where no display may exist.
# LABELS: "x11" runs under a virtual display with a window manager,
# "keyring" under a D-Bus session with a Secret Service; unlabelled tests
# run offscreen.
function(zs_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZS_WARNING_FLAGS} ${ZS_TEST_OPTIMIZATION})
  target_link_libraries(${name} PRIVATE zs_test_support ${ARG_LIBS})
  zs_use_precompiled_header(${name} zs_precompiled_tests)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 120)
endfunction()

# zs_add_folder_test(<name> [LIBS ...] [LABELS ...])
# One test program of every .cpp and .h directly in the current test folder.
function(zs_add_folder_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB implementation CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT implementation)
    return()
  endif()
  zs_add_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
endfunction()

# zs_add_benchmark(<name> SOURCES ... [LIBS ...])
function(zs_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZS_WARNING_FLAGS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  # The tests' header-only fixtures (support/) serve the benchmarks too.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zs_precompile_qt_headers(${name} ${ARG_LIBS})
endfunction()

# Precompiled headers. The Qt headers that most files include (and GoogleTest
# for the tests) are compiled once by a small target of their own and reused
# by every target of the same kind. Loading one (about 200 MB) costs a few
# seconds of a compile, parsing the headers it replaces a few more: in all it
# takes about a sixth off the CPU time of a file. A precompiled header that does not fit a
# target's flags would silently be ignored; CMake passes -Winvalid-pch, so with
# warnings as errors such a mismatch stops the build instead.
# Off for the clang fuzzing build, whose instrumented libraries differ in flags.
option(ZS_PRECOMPILED_HEADERS "Precompile the Qt headers most files include" ON)

# zs_add_precompiled_header(<owner> <header> [LIBS ...])
# The target that compiles <header>; LIBS give it the include paths and
# definitions of the targets that reuse it.
function(zs_add_precompiled_header owner header)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT ZS_PRECOMPILED_HEADERS OR ZS_FUZZ)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header ${header}.\n")
  add_library(${owner} OBJECT ${source})
  target_compile_options(${owner} PRIVATE ${ZS_WARNING_FLAGS})
  target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${owner} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
endfunction()

# zs_use_precompiled_header(<target> <owner>)
function(zs_use_precompiled_header target owner)
  if(TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# zs_precompile_qt_headers(<target> <libs>...)
# Picks the precompiled Qt headers by the Qt module a target links: widgets,
# or Core and Gui; a target with neither compiles its few files as they are.
function(zs_precompile_qt_headers target)
  if(Qt6::Widgets IN_LIST ARGN)
    zs_use_precompiled_header(${target} zs_precompiled_widgets)
  elseif(Qt6::Gui IN_LIST ARGN)
    zs_use_precompiled_header(${target} zs_precompiled_gui)
  endif()
endfunction()
