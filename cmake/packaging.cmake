# Debian package of the tool, made by "cpack -G DEB" in a build folder: the
# executable and its man page for the build's own architecture, never a
# libmipc.so (the platform provides it).

include(CheckCXXSymbolExists)

# The package's architecture is that of the code the compiler makes, which a
# vendor's triple does not always tell (hard-float EABI compilers named
# *-gnueabi exist), so ask the compiler.
check_cxx_symbol_exists(__arm__ "" MODEFLAG_TARGET_IS_ARM)
if(MODEFLAG_TARGET_IS_ARM)
    check_cxx_symbol_exists(__ARM_PCS_VFP "" MODEFLAG_TARGET_IS_HARD_FLOAT)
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modeflag)
set(CPACK_PACKAGE_CONTACT "modeflag maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${MODEFLAG_DEB_ARCHITECTURE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "modeflag s writes 1, modeflag c writes 0, to the mode flag item of the
platform's shared IPC store through the platform's libmipc.so, which this
package does not contain.")

# The C library version in Depends is read off the built binary when the
# package is made, so it is the floor the binary really has.
if(CMAKE_READELF)
    set(MODEFLAG_READELF "${CMAKE_READELF}")
else()
    set(MODEFLAG_READELF readelf)
endif()
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" CONTENT
"set(MODEFLAG_TOOL \"$<TARGET_FILE:modeflag>\")
set(MODEFLAG_READELF \"${MODEFLAG_READELF}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/deb-depends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")

include(CPack)
