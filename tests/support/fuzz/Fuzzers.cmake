# zs_add_reader_fuzzing(<name> LIBS <library>... NAMESPACE <namespace> INSTRUMENT <library>...
#                       TARGETS <target>... [CORPORA <folder>...] [PREFIX <prefix>] [SETUP <function>])
# The fuzz targets of one reader of outside data, in the FuzzTargets.cpp of
# the current folder: one program fuzz_<prefix><target> per target, running
# <namespace>::<target> on every input (after SETUP, when given). In the
# normal build (any compiler) the program replays files and folders named on
# its command line, and ctest replays the target's corpus with it as the
# test fuzz_<prefix><target>_corpus, with the unit tests: CORPORA names one
# folder per target, in the order of TARGETS (corpus/ when not given). With
# -DZS_FUZZ=ON (clang) it is the libFuzzer program instead, and the
# INSTRUMENT libraries (the readers under test) are compiled for coverage.
function(zs_add_reader_fuzzing name)
  cmake_parse_arguments(ARG "" "NAMESPACE;PREFIX;SETUP" "LIBS;INSTRUMENT;TARGETS;CORPORA" ${ARGN})
  set(library zs_${name}_fuzz_targets)
  add_library(${library} STATIC FuzzTargets.cpp FuzzTargets.h)
  target_compile_options(${library} PRIVATE ${ZS_WARNING_FLAGS})
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${library} PUBLIC ${ARG_LIBS})

  set(main ${PROJECT_SOURCE_DIR}/tests/support/fuzz/ReplayMain.cpp)
  if(ZS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "ZS_FUZZ needs clang (libFuzzer)")
    endif()
    set(main ${PROJECT_SOURCE_DIR}/tests/support/fuzz/FuzzMain.cpp)
    foreach(instrumented ${library} ${ARG_INSTRUMENT})
      target_compile_options(${instrumented} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  endif()

  set(corpora ${ARG_CORPORA})
  foreach(target ${ARG_TARGETS})
    set(program fuzz_${ARG_PREFIX}${target})
    add_executable(${program} ${main})
    target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${program} PRIVATE ZS_FUZZ_TARGET=${ARG_NAMESPACE}::${target})
    if(ARG_SETUP)
      target_compile_definitions(${program} PRIVATE ZS_FUZZ_SETUP=${ARG_SETUP})
    endif()
    target_compile_options(${program} PRIVATE ${ZS_WARNING_FLAGS})
    target_link_libraries(${program} PRIVATE ${library} Qt6::Gui)
    if(ZS_FUZZ)
      target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
      target_link_options(${program} PRIVATE -fsanitize=fuzzer)
      continue()
    endif()
    if(TARGET zs_sanitizer_options)
      # The sanitizer defaults (the leak suppressions among them), as every test program has.
      target_sources(${program} PRIVATE $<TARGET_OBJECTS:zs_sanitizer_options>)
    endif()
    set(corpus corpus)
    if(corpora)
      list(POP_FRONT corpora corpus)
    endif()
    add_test(NAME ${program}_corpus COMMAND ${program} ${CMAKE_CURRENT_SOURCE_DIR}/${corpus})
    set_tests_properties(${program}_corpus PROPERTIES LABELS unit TIMEOUT 300
      ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endforeach()
endfunction()
