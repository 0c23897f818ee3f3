# zs_add_reader_fuzzing(<name> LIBS <library>... NAMESPACE <namespace> INSTRUMENT <library>... TARGETS <target>...)
# The fuzz targets of one reader of outside data, in the FuzzTargets.cpp of
# the current folder: the corpus replay test <name>_fuzz_corpus_tests (the
# folder's CorpusReplayTest.cpp over its corpus/), run with the unit tests,
# and with -DZS_FUZZ=ON (clang) one libFuzzer program fuzz_<target> per
# target, running <namespace>::<target> on every input. The INSTRUMENT
# libraries (the readers under test) are compiled for coverage then.
function(zs_add_reader_fuzzing name)
  cmake_parse_arguments(ARG "" "NAMESPACE" "LIBS;INSTRUMENT;TARGETS" ${ARGN})
  set(library zs_${name}_fuzz_targets)
  add_library(${library} STATIC FuzzTargets.cpp FuzzTargets.h)
  target_compile_options(${library} PRIVATE ${ZS_WARNING_FLAGS})
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${library} PUBLIC ${ARG_LIBS})

  zs_add_test(${name}_fuzz_corpus_tests SOURCES CorpusReplayTest.cpp LIBS ${library})
  target_compile_definitions(${name}_fuzz_corpus_tests PRIVATE ZS_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/corpus")

  if(NOT ZS_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZS_FUZZ needs clang (libFuzzer)")
  endif()
  foreach(instrumented ${library} ${ARG_INSTRUMENT})
    target_compile_options(${instrumented} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  foreach(target ${ARG_TARGETS})
    add_executable(fuzz_${target} ${PROJECT_SOURCE_DIR}/tests/support/fuzz/FuzzMain.cpp)
    target_include_directories(fuzz_${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(fuzz_${target} PRIVATE ZS_FUZZ_TARGET=${ARG_NAMESPACE}::${target})
    target_compile_options(fuzz_${target} PRIVATE ${ZS_WARNING_FLAGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${target} PRIVATE ${library} Qt6::Gui)
  endforeach()
endfunction()
