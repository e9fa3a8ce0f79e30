# Fails when a C++ file differs from what clang-format makes of it under the repository's
# .clang-format, and names the files (`clang-format -i FILE...` mends them).
#
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
set(files "")
foreach(folder common language format records compose continuity workspace capture host tools bench)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${files}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE findings)
if(NOT status EQUAL 0)
  # One finding per difference, each opening with "<file>:<line>:<column>: error:".
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (error|warning):" located "${findings}")
  set(unformatted "")
  foreach(finding ${located})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning):$" "" file "${finding}")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    list(APPEND unformatted ${shown})
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  list(JOIN unformatted "\n  " shown)
  if(NOT unformatted)
    set(shown "${findings}")
  endif()
  message(FATAL_ERROR "C++ files that differ from .clang-format (run clang-format -i on them):\n"
    "  ${shown}\n")
endif()
list(LENGTH files count)
message(STATUS "${count} C++ files match .clang-format")
