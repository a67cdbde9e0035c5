# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# cmake -DROOT=DIR -DQUERY=dirs|PATH -P root-folders.cmake: what
# cmake/in-root.cmake reads of the root: "dirs", the folders its loader
# searches, in order, one a line; a PATH, that file as the device follows
# its links, relative to ROOT ("none": the root has no such file).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/in-root.cmake)
if(QUERY STREQUAL "dirs")
    modeflag_root_library_dirs("${ROOT}" dirs)
    foreach(dir IN LISTS dirs)
        message("${dir}")
    endforeach()
else()
    modeflag_in_root("${ROOT}" "${QUERY}" real)
    if(real STREQUAL "")
        message("none")
    else()
        string(LENGTH "${ROOT}" length)
        string(SUBSTRING "${real}" ${length} -1 real)
        message("${real}")
    endif()
endif()
