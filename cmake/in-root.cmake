# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Files of a target's root as the device sees them. A root is often a copy
# of a device's or a staging folder, whose links may be absolute
# (libmipc.so -> /usr/lib/libmipc.so.1): on the device that is the root's
# own file, while CMake's EXISTS and REALPATH, the linker and the emulator
# follow it into the build machine's /.

# modeflag_in_root(ROOT PATH OUT_VAR [LINK_VAR]): PATH, absolute as the
# device names it, in ROOT, with every link on the way followed as the
# device follows it: an absolute one from ROOT. OUT_VAR: the file's path on
# this machine with no link left in it, empty if the root has no such file.
# LINK_VAR: the first absolute link followed, "LINK -> TARGET" in the
# device's names, empty if none.
function(modeflag_in_root root path out_var)
    string(REGEX REPLACE "/+$" "" root "${root}")
    set(done "")      # the part resolved, as the device names it
    set(todo "${path}")
    set(absolute "")
    set(missing FALSE)
    set(hops 0)
    while(NOT todo STREQUAL "" AND NOT missing)
        string(FIND "${todo}" "/" slash)
        if(slash EQUAL -1)
            set(name "${todo}")
            set(todo "")
        else()
            string(SUBSTRING "${todo}" 0 ${slash} name)
            math(EXPR slash "${slash} + 1")
            string(SUBSTRING "${todo}" ${slash} -1 todo)
        endif()
        if(name STREQUAL "" OR name STREQUAL ".")
            continue()
        elseif(name STREQUAL "..")
            string(REGEX REPLACE "/[^/]*$" "" done "${done}")
            continue()
        endif()
        set(next "${done}/${name}")
        if(IS_SYMLINK "${root}${next}")
            math(EXPR hops "${hops} + 1")
            if(hops GREATER 40)
                set(missing TRUE)
            endif()
            file(READ_SYMLINK "${root}${next}" target)
            if(target MATCHES "^/")
                if(absolute STREQUAL "")
                    set(absolute "${next} -> ${target}")
                endif()
                set(done "")
            endif()
            if(todo STREQUAL "")
                set(todo "${target}")
            else()
                set(todo "${target}/${todo}")
            endif()
        elseif(EXISTS "${root}${next}")
            set(done "${next}")
        else()
            set(missing TRUE)
        endif()
    endwhile()
    if(missing)
        set(${out_var} "" PARENT_SCOPE)
        set(absolute "")
    elseif("${root}${done}" STREQUAL "")
        set(${out_var} / PARENT_SCOPE)
    else()
        set(${out_var} "${root}${done}" PARENT_SCOPE)
    endif()
    if(ARGC GREATER 3)
        set(${ARGV3} "${absolute}" PARENT_SCOPE)
    endif()
endfunction()

# modeflag_find_in_places(PLACES NAME REAL_VAR DIR_VAR): the first of
# PLACES, each "ROOT|FOLDER" (FOLDER as the device names it; an empty ROOT
# is this machine's), that holds a file NAME, its links followed in ROOT as
# the device follows them. REAL_VAR: that file on this machine; DIR_VAR:
# ROOT and FOLDER joined, the folder it was found in. Both are empty where
# no place holds it.
function(modeflag_find_in_places places name real_var dir_var)
    foreach(place IN LISTS places)
        string(FIND "${place}" "|" bar)
        string(SUBSTRING "${place}" 0 ${bar} root)
        math(EXPR bar "${bar} + 1")
        string(SUBSTRING "${place}" ${bar} -1 dir)
        modeflag_in_root("${root}" "${dir}/${name}" real)
        if(real AND NOT IS_DIRECTORY "${real}")
            set(${real_var} "${real}" PARENT_SCOPE)
            set(${dir_var} "${root}${dir}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${real_var} "" PARENT_SCOPE)
    set(${dir_var} "" PARENT_SCOPE)
endfunction()

# modeflag_root_library_dirs(ROOT OUT_VAR): the folders the root's dynamic
# loader finds libraries in, as the device names them, in its order.
# - glibc's: those its etc/ld.so.conf names (and the files that one
#   includes, their patterns matched inside the root), which ldconfig puts
#   in the cache, then the loader's own: the multiarch folders of /lib and
#   /usr/lib, then /lib and /usr/lib (and, in a root of Debian's cross
#   packages, usr/<triple>/lib). Without an etc/ld.so.conf no
#   ld.so.conf.d/ is read.
# - musl's (a root with lib/ld-musl-ARCH.so.1 or etc/ld-musl-ARCH.path):
#   those its etc/ld-musl-ARCH.path names, separated by ":" or a newline,
#   its own ARCH's alone, and only where that file is missing its own
#   /lib, /usr/local/lib and /usr/lib.
function(modeflag_root_library_dirs root out_var)
    set(dirs)
    file(GLOB musl_loaders RELATIVE "${root}/lib" "${root}/lib/ld-musl-*.so.1")
    set(musl_paths)
    foreach(loader IN LISTS musl_loaders)
        string(REGEX REPLACE "^ld-musl-(.*)\\.so\\.1$" "\\1" arch "${loader}")
        if(EXISTS "${root}/etc/ld-musl-${arch}.path")
            list(APPEND musl_paths "${root}/etc/ld-musl-${arch}.path")
        endif()
    endforeach()
    if(NOT musl_loaders)
        file(GLOB musl_paths "${root}/etc/ld-musl-*.path")
    endif()
    if(musl_loaders OR musl_paths)
        if(NOT musl_paths)
            set(dirs /lib /usr/local/lib /usr/lib)
        endif()
        foreach(path_file IN LISTS musl_paths)
            _modeflag_lines("${path_file}" "[:\n]+" entries)
            foreach(dir IN LISTS entries)
                _modeflag_unescape("${dir}" dir)
                if(dir MATCHES "^/")
                    list(APPEND dirs "${dir}")
                endif()
            endforeach()
        endforeach()
    else()
        _modeflag_ld_so_conf("${root}" /etc/ld.so.conf 0 dirs)
        foreach(default IN ITEMS /lib /usr/lib)
            modeflag_in_root("${root}" "${default}" real)
            if(real)
                file(GLOB multiarch LIST_DIRECTORIES true RELATIVE "${real}" "${real}/*-linux-*")
                list(SORT multiarch)
                foreach(dir IN LISTS multiarch)
                    if(IS_DIRECTORY "${real}/${dir}")
                        list(APPEND dirs "${default}/${dir}")
                    endif()
                endforeach()
            endif()
        endforeach()
        list(APPEND dirs /lib /usr/lib)
        # A root of Debian's cross packages keeps the device's /lib in usr/<triple>.
        file(GLOB cross_libs LIST_DIRECTORIES true RELATIVE "${root}" "${root}/usr/*-linux-*/lib")
        list(SORT cross_libs)
        foreach(dir IN LISTS cross_libs)
            list(APPEND dirs "/${dir}")
        endforeach()
    endif()
    string(REGEX REPLACE "/+(;|$)" "\\1" dirs "${dirs}")
    list(REMOVE_DUPLICATES dirs)
    set(${out_var} "${dirs}" PARENT_SCOPE)
endfunction()

# _modeflag_lines(FILE SEPARATORS OUT_VAR): FILE's text split at the
# regex SEPARATORS, with every "#" comment to its line's end dropped
# first when SEPARATORS is "\n" (ld.so.conf's), into a list whose
# elements hold "[", "]" and ";" escaped (_modeflag_unescape gives them
# back): CMake would take those for a list's own, and a line's "[" would
# join the lines after it into one.
function(_modeflag_lines file separators out_var)
    file(READ "${file}" text)
    if(separators STREQUAL "\n")
        string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    endif()
    string(ASCII 1 open)
    string(ASCII 2 close)
    string(ASCII 3 semicolon)
    string(REPLACE "[" "${open}" text "${text}")
    string(REPLACE "]" "${close}" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REGEX REPLACE "${separators}" ";" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(_modeflag_unescape text out_var)
    string(ASCII 1 open)
    string(ASCII 2 close)
    string(ASCII 3 semicolon)
    string(REPLACE "${open}" "[" text "${text}")
    string(REPLACE "${close}" "]" text "${text}")
    string(REPLACE "${semicolon}" "\\;" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# _modeflag_ld_so_conf(ROOT FILE DEPTH OUT_VAR): OUT_VAR with the folders
# FILE names appended, an included file's where it is included, as
# ldconfig reads them: a "#" ends a line wherever it stands, and leading
# and trailing blanks do not count.
function(_modeflag_ld_so_conf root file depth out_var)
    set(dirs "${${out_var}}")
    modeflag_in_root("${root}" "${file}" real)
    if(real STREQUAL "" OR IS_DIRECTORY "${real}" OR depth GREATER 10)
        return()
    endif()
    math(EXPR depth "${depth} + 1")
    get_filename_component(folder "${file}" DIRECTORY)
    _modeflag_lines("${real}" "\n" lines)
    foreach(line IN LISTS lines)
        _modeflag_unescape("${line}" line)
        string(STRIP "${line}" line)
        if(line MATCHES "^include[ \t]+(.*)$")
            separate_arguments(patterns UNIX_COMMAND "${CMAKE_MATCH_1}")
            foreach(pattern IN LISTS patterns)
                if(NOT pattern MATCHES "^/")
                    set(pattern "${folder}/${pattern}")
                endif()
                # Matched in the root, its folder's links followed there.
                get_filename_component(pattern_folder "${pattern}" DIRECTORY)
                get_filename_component(pattern_name "${pattern}" NAME)
                modeflag_in_root("${root}" "${pattern_folder}" real_folder)
                if(real_folder)
                    file(GLOB matches RELATIVE "${real_folder}" "${real_folder}/${pattern_name}")
                    list(SORT matches)
                    foreach(match IN LISTS matches)
                        _modeflag_ld_so_conf("${root}" "${pattern_folder}/${match}" ${depth} dirs)
                    endforeach()
                endif()
            endforeach()
        elseif(line MATCHES "^/")
            list(APPEND dirs "${line}")
        endif()
    endforeach()
    set(${out_var} "${dirs}" PARENT_SCOPE)
endfunction()
