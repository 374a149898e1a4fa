# The release tarball: `cmake --build BUILD --target dist` makes skimbler-VERSION.tar.gz in the
# build folder from the committed tree, HEAD (packaging/make-dist), and prints its SHA-256.
add_custom_target(dist
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/make-dist ${PROJECT_BINARY_DIR}
  COMMENT "Making skimbler-${PROJECT_VERSION}.tar.gz from the committed tree (HEAD)"
  VERBATIM)
