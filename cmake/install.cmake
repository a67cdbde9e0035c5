# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What an install puts into a root filesystem: the tool (component
# modeflag_runtime) and its man page (modeflag_man), never a libmipc.so.
#
# Files get their modes from the install rules, but the folders an install
# creates would get theirs from the umask: under umask 077, a root
# filesystem whose usr/bin is 0700 runs the tool for root alone. So, once
# the files are in, the folders on their way get 0755: under DESTDIR (a
# staged root filesystem, or cpack's staging folder, which makes usr/ before
# the install runs) every folder below DESTDIR, as a system's usr/, usr/bin
# and usr/share/man must be; without DESTDIR only the folders this install
# made, leaving the system's own as they are. A folder is there if stat
# finds it: CMake's EXISTS asks access(R_OK), which says no for a folder
# the installing user may enter but not list.

# Before the component's files: note the folders on the way to DIR whose
# mode is to be set. Further arguments (EXCLUDE_FROM_ALL) go to install().
function(modeflag_install_note_new_dirs component dir)
    install(CODE "
        set(dir \"${dir}\")
        if(NOT IS_ABSOLUTE \"\${dir}\")
            set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
        endif()
        string(REPLACE \"/\" \";\" parts \"\${dir}\")
        set(path \"\$ENV{DESTDIR}\")
        if(NOT path STREQUAL \"\" AND NOT IS_DIRECTORY \"\${path}\" AND NOT IS_SYMLINK \"\${path}\")
            list(APPEND modeflag_new_dirs_${component} \"\${path}\")
        endif()
        foreach(part IN LISTS parts)
            if(part)
                set(path \"\${path}/\${part}\")
                if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\" OR (NOT IS_DIRECTORY \"\${path}\" AND NOT IS_SYMLINK \"\${path}\"))
                    list(APPEND modeflag_new_dirs_${component} \"\${path}\")
                endif()
            endif()
        endforeach()
    " COMPONENT ${component} ${ARGN})
endfunction()

# After them: give those folders the mode of a system folder.
function(modeflag_install_fix_new_dirs component)
    install(CODE "
        set(dirs)
        foreach(dir IN LISTS modeflag_new_dirs_${component})
            if(IS_DIRECTORY \"\${dir}\")
                list(APPEND dirs \"\${dir}\")
            endif()
        endforeach()
        if(dirs)
            execute_process(COMMAND chmod 0755 \${dirs})
        endif()
    " COMPONENT ${component} ${ARGN})
endfunction()

modeflag_install_note_new_dirs(modeflag_runtime "${CMAKE_INSTALL_BINDIR}")
install(TARGETS modeflag_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT modeflag_runtime)
modeflag_install_fix_new_dirs(modeflag_runtime)

modeflag_install_note_new_dirs(modeflag_man "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES doc/modeflag.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT modeflag_man)
modeflag_install_fix_new_dirs(modeflag_man)
