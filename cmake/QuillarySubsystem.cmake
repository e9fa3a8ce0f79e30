# quillary_subsystem(<name> [DEPS targets...] [PRIVATE_DEPS targets...] [SOURCES extra...])
#
# Builds the static library quillary_<name> from the *.cpp files of the calling folder, and,
# when the folder has tests/*_test.cpp, one GoogleTest executable <name>_tests registered with
# CTest. Headers are included as "<name>/file.h" from the project root.
function(quillary_subsystem name)
  cmake_parse_arguments(Q "" "" "DEPS;PRIVATE_DEPS;SOURCES;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(quillary_${name} STATIC ${sources} ${Q_SOURCES})
  target_include_directories(quillary_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quillary_${name} PUBLIC ${Q_DEPS} PRIVATE ${Q_PRIVATE_DEPS} quillary_build_flags)

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE quillary_${name} ${Q_TEST_DEPS}
      GTest::gtest_main GTest::gmock quillary_build_flags)
    target_compile_definitions(${name}_tests PRIVATE
      QUILLARY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILLARY_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "${name}.")
  endif()

  # libFuzzer targets: <name>/fuzz/<target>_fuzz.cpp, built only with QUILLARY_FUZZ (clang).
  if(QUILLARY_FUZZ)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(fuzzer ${fuzzers})
      get_filename_component(fuzz_name ${fuzzer} NAME_WE)
      add_executable(${fuzz_name} ${fuzzer})
      target_link_libraries(${fuzz_name} PRIVATE quillary_${name} quillary_build_flags)
      target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
    endforeach()
  endif()
endfunction()
