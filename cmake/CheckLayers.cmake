# Fails when a subsystem includes a header of a subsystem above it. Each folder may use only the
# ones before it in this order (the README's layout); its tests, fuzz targets and test support
# are held to the same order.
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckLayers.cmake
set(order common language format records compose continuity workspace capture host)
set(violations "")
list(LENGTH order layers)
math(EXPR last "${layers} - 1")
foreach(level RANGE ${last})
  list(GET order ${level} subsystem)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${subsystem}/*.h ${SOURCE_DIR}/${subsystem}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" used "${line}")
      list(FIND order ${used} used_level)
      if(used_level GREATER level)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${shown}: ${line} (${subsystem} may not use ${used})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes that point up the layer order:\n${violations}")
endif()
message(STATUS "every include points down the layer order")
