# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE). The package's times come from
# SOURCE_DATE_EPOCH; where the builder set none, they are the commit's: the release tarball
# carries it in packaging/source-date (written by git archive), and a clone asks git.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  file(STRINGS "${CPACK_SKIMBLER_SOURCE_DIR}/packaging/source-date" skimbler_date LIMIT_COUNT 1)
  if(NOT skimbler_date MATCHES "^[0-9]+$")
    execute_process(COMMAND git -C "${CPACK_SKIMBLER_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE skimbler_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(skimbler_date MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${skimbler_date}")
  else()
    message(WARNING "No commit time found (neither a release tarball nor a git clone): the "
                    "package's times are the build's; set SOURCE_DATE_EPOCH for the same bytes")
  endif()
endif()
