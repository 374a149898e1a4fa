# A Release build holds no path of the folder it was built in (debug information that a
# packager's -g brings, __FILE__), so that builds of one tarball in two folders give the same
# programs: the source folder, and the build folder where it lies elsewhere, read as ".".
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-ffile-prefix-map=/a=. SKIMBLER_CXX_FILE_PREFIX_MAP)
if(SKIMBLER_CXX_FILE_PREFIX_MAP)
  set(skimbler_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" skimbler_build_inside)
  if(NOT skimbler_build_inside)
    list(APPEND skimbler_maps "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
  endif()
  # The link too: with link-time optimisation the compiler runs again there.
  add_compile_options("$<$<CONFIG:Release>:${skimbler_maps}>")
  add_link_options("$<$<CONFIG:Release>:${skimbler_maps}>")
endif()
