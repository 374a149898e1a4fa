# The hardening flags Debian's own packages carry, on every optimized build (Release,
# RelWithDebInfo, MinSizeRel), so that `cpack` in any such build folder makes the package
# lintian expects: stack protector, fortified C library calls, control-flow protection where
# the target has it, PIE, and a read-only relocation table bound at start (-z relro -z now).
# The sanitizer and fuzz builds keep their own instrumentation instead.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

if(NOT SKIMBLER_SANITIZE AND NOT SKIMBLER_FUZZ)
  set(skimbler_optimized "$<NOT:$<CONFIG:Debug>>")
  foreach(flag -fstack-protector-strong -fcf-protection)
    string(MAKE_C_IDENTIFIER "SKIMBLER_CXX${flag}" skimbler_var)
    check_cxx_compiler_flag(${flag} ${skimbler_var})
    if(${skimbler_var})
      add_compile_options($<${skimbler_optimized}:${flag}>)
    endif()
  endforeach()
  # A level the builder set already (dpkg-buildflags' CXXFLAGS) is kept.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<${skimbler_optimized}:_FORTIFY_SOURCE=2>)
  endif()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" SKIMBLER_LINK_BINDNOW)
  if(SKIMBLER_LINK_BINDNOW)
    add_link_options($<${skimbler_optimized}:-Wl,-z,relro,-z,now>)
  endif()
endif()
