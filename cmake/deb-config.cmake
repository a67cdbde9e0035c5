# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Run by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE), with
# MODEFLAG_TOOL, MODEFLAG_READELF and MODEFLAG_SOURCE_DIR set.

# Depends: libc6 at the newest GLIBC_ symbol version the built tool requires,
# so it is the floor the binary really has.
include("${CMAKE_CURRENT_LIST_DIR}/glibc-version.cmake")
modeflag_newest_glibc_version("${MODEFLAG_READELF}" "${MODEFLAG_TOOL}" glibc_floor)
# A tool that asks for no GLIBC_ version is built for another C library
# (musl versions none of its symbols): its package would say libc6, dpkg
# would install it, and the device's loader would not start it.
if(CPACK_GENERATOR STREQUAL "DEB" AND glibc_floor STREQUAL "0")
    set(locale "$ENV{LC_ALL}") # read in the C locale, put back after
    set(ENV{LC_ALL} C)
    execute_process(COMMAND "${MODEFLAG_READELF}" -lW "${MODEFLAG_TOOL}" OUTPUT_VARIABLE segments)
    set(ENV{LC_ALL} "${locale}")
    string(REGEX MATCH "program interpreter: ([^]]*)]" interpreter "${segments}")
    message(FATAL_ERROR "no Debian package for a target whose C library is not glibc (${MODEFLAG_TOOL} "
                        "needs no GLIBC_ symbol version; its loader is ${CMAKE_MATCH_1}): "
                        "it would depend on libc6")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${glibc_floor})")

# Every time stamp in the package (ar members, tar entries) is the source's
# date, so the same source gives the same bytes whenever and wherever it is
# packaged: SOURCE_DATE_EPOCH if the caller set it, else the last commit's
# date in a git checkout of this tree, else the date of the newest entry of
# the tree's changelog (a release tarball has no .git).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date "")
    find_program(MODEFLAG_GIT git)
    # A checkout that another user owns (root packaging a user's clone) has
    # the same history: git is told the folder is safe to read, as the build
    # already runs this tree's own CMake code.
    set(git "${MODEFLAG_GIT}" -c safe.directory=* -C "${MODEFLAG_SOURCE_DIR}")
    if(MODEFLAG_GIT)
        execute_process(COMMAND ${git} rev-parse --show-toplevel
                        OUTPUT_VARIABLE top_level OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        get_filename_component(top_level "${top_level}" REALPATH)
        get_filename_component(source_dir "${MODEFLAG_SOURCE_DIR}" REALPATH)
        # Only this tree's own history: a tarball unpacked inside another
        # checkout must not take that checkout's date.
        if(top_level STREQUAL source_dir)
            execute_process(COMMAND ${git} log -1 --format=%ct
                            OUTPUT_VARIABLE source_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
    if(NOT source_date MATCHES "^[0-9]+$")
        file(STRINGS "${MODEFLAG_SOURCE_DIR}/cmake/debian/changelog" trailer REGEX "^ -- .*  " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*  " "" changelog_date "${trailer}")
        execute_process(COMMAND date -u -d "${changelog_date}" +%s
                        OUTPUT_VARIABLE source_date OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    if(NOT source_date MATCHES "^[0-9]+$")
        message(FATAL_ERROR "cannot tell the source's date; set SOURCE_DATE_EPOCH")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${source_date}")
endif()
