# Warnings, hardening and sanitizers shared by every target of the project.
add_library(quillary_build_flags INTERFACE)
target_compile_options(quillary_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wimplicit-fallthrough
  -Wno-missing-field-initializers)
# GCC 12's flow-based warnings misfire inside libstdc++'s string code at -O2 (-Wrestrict above
# all); they stay visible but never fail a -Werror build.
target_compile_options(quillary_build_flags INTERFACE
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-error=stringop-overflow -Wno-error=array-bounds
    -Wno-error=maybe-uninitialized>)
if(QUILLARY_WERROR)
  target_compile_options(quillary_build_flags INTERFACE -Werror)
endif()

# Hardening for every build that is not instrumented.
if(NOT QUILLARY_SANITIZE AND NOT QUILLARY_FUZZ)
  target_compile_definitions(quillary_build_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  # Position-independent executables; a loadable module is position-independent code already
  # (-fPIC from CMake) and must not be linked as an executable.
  set(quillary_not_module $<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>)
  target_compile_options(quillary_build_flags INTERFACE -fstack-protector-strong
    $<${quillary_not_module}:-fPIE>)
  target_link_options(quillary_build_flags INTERFACE $<${quillary_not_module}:-pie>
    -Wl,-z,relro -Wl,-z,now)
endif()

if(QUILLARY_FUZZ)
  # Every library is instrumented for coverage; the fuzz targets add the fuzzer's main.
  target_compile_options(quillary_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(quillary_build_flags INTERFACE -fsanitize=address,undefined)
endif()

if(QUILLARY_SANITIZE)
  target_compile_options(quillary_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillary_build_flags INTERFACE -fsanitize=address,undefined)
endif()
