# Runs "modeflag s" on the stand-in store and shows the item that it wrote.
# Called by the build's "demo" target with TOOL, the stand-in's LIBRARY_DIR
# and, in a cross build, EMULATOR. The store's folder is found as the
# stand-in library finds it.
set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")
execute_process(COMMAND ${EMULATOR} ${TOOL} s RESULT_VARIABLE status)
message("modeflag s: exit status ${status} (1: the flag was written)")

if(NOT "$ENV{MIPC_STORE_DIR}" STREQUAL "")
    set(store "$ENV{MIPC_STORE_DIR}")
elseif("$ENV{XDG_RUNTIME_DIR}" MATCHES "^/")
    set(store "$ENV{XDG_RUNTIME_DIR}/mipc")
else()
    set(tmp "$ENV{TMPDIR}")
    if(NOT tmp MATCHES "^/")
        set(tmp /tmp)
    endif()
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(store "${tmp}/mipc-${uid}")
endif()

set(item "${store}/13.1.2.-1")
if(EXISTS "${item}")
    file(READ "${item}" value)
    string(STRIP "${value}" value)
    message("${item}: ${value}")
else()
    message(FATAL_ERROR "${item} was not written")
endif()
