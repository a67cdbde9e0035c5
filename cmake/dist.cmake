# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The release tarball and its checksum in the build folder (cmake/dist.sh):
# cmake --build --preset host --target dist
add_custom_target(
    dist
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/dist.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
    COMMENT "modeflag-${PROJECT_VERSION}.tar.gz, the release tarball"
    VERBATIM
)
