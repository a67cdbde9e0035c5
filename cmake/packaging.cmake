# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Debian package of the tool, made by "cpack -G DEB" in a build folder: the
# executable, its man page (gzipped), copyright and changelog, for the
# build's own architecture, never a libmipc.so (the platform provides it).
# The same source gives the same .deb bytes, whatever the folder, the time
# or the umask (cmake/deb-config.cmake sets the time stamps).

# The package's architecture is that of the code the compiler makes
# (cmake/cpu-flags.cmake asks the compiler).
if(MODEFLAG_TARGET_IS_ARM)
    if(MODEFLAG_TARGET_IS_HARD_FLOAT)
        set(detected_architecture armhf)
    else()
        set(detected_architecture armel)
    endif()
else()
    find_program(MODEFLAG_DPKG dpkg)
    if(MODEFLAG_DPKG AND NOT CMAKE_CROSSCOMPILING)
        execute_process(COMMAND ${MODEFLAG_DPKG} --print-architecture
                        OUTPUT_VARIABLE detected_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
        set(detected_architecture amd64)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        set(detected_architecture arm64)
    else()
        string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" detected_architecture)
    endif()
endif()
set(MODEFLAG_DEB_ARCHITECTURE "${detected_architecture}" CACHE STRING "Debian architecture of the package")
set(MODEFLAG_DEB_MAINTAINER "The modeflag authors <modeflag@example.org>" CACHE STRING
    "Maintainer of the Debian package: a name and an address")

# What only the package holds: the man page compressed as Debian policy
# asks, and the copyright and changelog files. They are compressed when the
# package is made, not by the build, so that a build needs no gzip.
set(deb_files "${PROJECT_BINARY_DIR}/deb")
install(CODE "
    foreach(file IN ITEMS doc/modeflag.1 cmake/debian/changelog)
        get_filename_component(name \"\${file}\" NAME)
        execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DINPUT=${PROJECT_SOURCE_DIR}/\${file}\"
                                \"-DOUTPUT=${deb_files}/\${name}.gz\" -P \"${PROJECT_SOURCE_DIR}/cmake/gzip.cmake\"
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR \"the package's \${name}.gz could not be made\")
        endif()
    endforeach()
" COMPONENT modeflag_deb EXCLUDE_FROM_ALL)

set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/modeflag")
modeflag_install_note_new_dirs(modeflag_deb "${CMAKE_INSTALL_MANDIR}/man1" EXCLUDE_FROM_ALL)
modeflag_install_note_new_dirs(modeflag_deb "${doc_dir}" EXCLUDE_FROM_ALL)
install(FILES "${deb_files}/modeflag.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT modeflag_deb EXCLUDE_FROM_ALL)
install(FILES cmake/debian/copyright "${deb_files}/changelog.gz" DESTINATION ${doc_dir}
        COMPONENT modeflag_deb EXCLUDE_FROM_ALL)
modeflag_install_fix_new_dirs(modeflag_deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modeflag)
set(CPACK_PACKAGE_CONTACT "${MODEFLAG_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the tool and the package's own files; the plain man page of
# the staged install (modeflag_man) is left out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL modeflag_runtime modeflag_deb)
set(CPACK_DEBIAN_PACKAGE_NAME modeflag)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${MODEFLAG_DEB_ARCHITECTURE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MODEFLAG_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "modeflag s writes 1, modeflag c writes 0, to the mode flag item of the
platform's shared IPC store through the platform's libmipc.so, which this
package does not contain.")

file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" CONTENT
"set(MODEFLAG_TOOL \"$<TARGET_FILE:modeflag_tool>\")
set(MODEFLAG_READELF \"${MODEFLAG_READELF}\")
set(MODEFLAG_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/deb-config.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
# Ignored by cpack before 3.19, whose packages then carry the umask in their
# ar member headers (never in the files they install).
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-post-build.cmake")

include(CPack)
