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

# quillary_module(<target> <file name> FOR <target> SOURCES files... [LIBS targets...]
#                 [BINDS_EXECUTABLE] [TEST_ONLY])
#
# A module (common/module.h): a shared library that <library> opens on first use, so that the
# libraries it links are bound only by a process that needs them. It is built into
# <build>/lib/quillary/, where the executable (<build>/host/) and every test and benchmark
# (<build>/<folder>/) find it as ../lib/quillary/<file name>, and installed in lib/quillary/.
# Building <library> builds the module too. A module resolves every symbol in its own libraries,
# unless BINDS_EXECUTABLE: then it calls the core the executable exports (window_exports.list).
# A TEST_ONLY module is opened by tests and not installed.
function(quillary_module target file_name)
  cmake_parse_arguments(M "BINDS_EXECUTABLE;TEST_ONLY" "FOR" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/quillary
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${M_LIBS} quillary_build_flags)
  # A module that only hands over its library's functions calls nothing of the C library itself;
  # it still names it, as every shared library of a distribution must.
  target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed,-lc,--pop-state)
  if(NOT M_BINDS_EXECUTABLE AND NOT QUILLARY_SANITIZE AND NOT QUILLARY_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(NOT M_TEST_ONLY)
    install(TARGETS ${target} LIBRARY DESTINATION lib/quillary)
  endif()
  if(M_FOR)
    add_dependencies(${M_FOR} ${target})
  endif()
endfunction()
