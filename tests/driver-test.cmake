# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# How a test driver (tests/lib.sh) is registered, apart so that the test of
# the protocol (tests/runner/lib-sh.sh) registers its own drivers with it.

# modeflag_driver_test(NAME COMMAND ARGUMENT... [REQUIRES NEED...]
#                      [ENVIRONMENT VAR=VALUE...] [LABELS LABEL...] [TIMEOUT SECONDS])
# registers a test that keeps the drivers' protocol (tests/lib.sh): a line
# "FAIL: ..." fails it whatever its status, and status 77 is a skip. NEEDs
# (root, namespaces, strace) are checked by lib.sh before the driver's first
# step, which is skipped with the reason where one is not met. Its work
# folder lies in the build's Testing/work, where the build's programs may
# run (a TMPDIR may be mounted noexec). The command's
# arguments are kept as given, empty ones too.
function(modeflag_driver_test name)
    set(section "")
    set(command "")
    set(requires "")
    set(environment "")
    set(labels "")
    set(timeout "")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last})
        set(argument "${ARGV${i}}")
        if(argument MATCHES "^(COMMAND|REQUIRES|ENVIRONMENT|LABELS|TIMEOUT)$")
            set(section ${argument})
        elseif(section STREQUAL "COMMAND")
            string(APPEND command " [==[${argument}]==]")
        elseif(section STREQUAL "REQUIRES")
            string(APPEND requires " ${argument}")
        elseif(section STREQUAL "ENVIRONMENT")
            list(APPEND environment "${argument}")
        elseif(section STREQUAL "LABELS")
            list(APPEND labels "${argument}")
        elseif(section STREQUAL "TIMEOUT")
            set(timeout ${argument})
        else()
            message(FATAL_ERROR "modeflag_driver_test(${name}): '${argument}' before COMMAND")
        endif()
    endforeach()
    if(command STREQUAL "")
        message(FATAL_ERROR "modeflag_driver_test(${name}): no COMMAND")
    endif()
    cmake_language(EVAL CODE "add_test(NAME [==[${name}]==] COMMAND ${command})")
    string(STRIP "${requires}" requires)
    list(APPEND environment "MODEFLAG_TEST_REQUIRES=${requires}" "MODEFLAG_TEST_WORK=${PROJECT_BINARY_DIR}/Testing/work")
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)FAIL: " SKIP_RETURN_CODE 77
                                            ENVIRONMENT "${environment}")
    if(labels)
        set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    endif()
    if(timeout)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
    endif()
endfunction()
