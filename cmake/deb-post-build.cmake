# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Run by cpack (3.19 and later) once the packages are made: the ar members'
# modes, which cpack takes from the umask, are set to 0644.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/deb-member-modes.sh" "${package}"
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "cannot set the member modes of ${package}")
        endif()
    endif()
endforeach()
