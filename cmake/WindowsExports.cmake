# The Windows side of the export setup: the DLL's export table comes from a module-definition file
# generated from src/export/exports.tsv, the list the Linux version script is made from too.
#
# Each .def line is "name@N == _name@N": first the compiler's stdcall symbol, written without the
# underscore that i386 COFF puts in front, then after "==" the exact name in the export table. The
# import library made with it resolves a C caller's getNodeName (COFF _getNodeName@4) to that
# name too. An alias reads "duplicate@4 = addRef@4 == _duplicate@4". No dllexport and no
# --kill-at anywhere: either would add GCC's own spellings to the table.

set(TESSEL_EXPORT_LIST ${PROJECT_SOURCE_DIR}/src/export/exports.tsv)

# Two exports are second names of one function; they share its code and its address.
set(TESSEL_EXPORT_ALIASES
    "_duplicate@4=_addRef@4"
    "_DestroyDOMWriter@4=_DestroyDOMImplementation@4")

# Reads the export list into <out>: the decorated names in list order, and into <out>_RESULTS
# the matching result kinds (the list's result column). Stops the configure on a line whose
# decorated name does not match its plain name and argument bytes.
function(tessel_read_exports out)
    file(STRINGS ${TESSEL_EXPORT_LIST} lines)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSEL_EXPORT_LIST})
    list(POP_FRONT lines)  # the header
    set(names)
    set(results)
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            continue()
        endif()
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 decorated)
        list(GET fields 1 plain)
        list(GET fields 2 bytes)
        list(GET fields 4 result)
        math(EXPR rest "${bytes} % 4")
        if(NOT decorated STREQUAL "_${plain}@${bytes}" OR NOT rest EQUAL 0)
            message(FATAL_ERROR "${TESSEL_EXPORT_LIST}: bad export line: ${line}")
        endif()
        if(decorated IN_LIST names)
            message(FATAL_ERROR "${TESSEL_EXPORT_LIST}: ${decorated} listed twice")
        endif()
        list(APPEND names ${decorated})
        list(APPEND results "${result}")
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
    set(${out}_RESULTS "${results}" PARENT_SCOPE)
endfunction()

# Writes the module-definition file for <dll_name> to <def_file>.
function(tessel_write_def def_file dll_name)
    tessel_read_exports(names)
    set(lines "LIBRARY ${dll_name}\nEXPORTS\n")
    foreach(name IN LISTS names)
        set(target ${name})
        foreach(alias IN LISTS TESSEL_EXPORT_ALIASES)
            string(REPLACE "=" ";" pair "${alias}")
            list(GET pair 0 from)
            list(GET pair 1 to)
            if(name STREQUAL from)
                if(NOT to IN_LIST names)
                    message(FATAL_ERROR "alias ${from} names ${to}, which is not exported")
                endif()
                set(target ${to})
            endif()
        endforeach()
        string(SUBSTRING ${name} 1 -1 own)
        string(SUBSTRING ${target} 1 -1 symbol)
        if(own STREQUAL symbol)
            string(APPEND lines "    ${own} == ${name}\n")
        else()
            string(APPEND lines "    ${own} = ${symbol} == ${name}\n")
        endif()
    endforeach()
    # Rewritten only when the text changes, so an unchanged list relinks nothing.
    set(old "")
    if(EXISTS ${def_file})
        file(READ ${def_file} old)
    endif()
    if(NOT old STREQUAL lines)
        file(WRITE ${def_file} "${lines}")
    endif()
endfunction()

if(TARGET tesselxml)
    set(TESSEL_DEF_FILE ${PROJECT_BINARY_DIR}/tesselxml.def)
    tessel_write_def(${TESSEL_DEF_FILE} tesselxml.dll)
    # CMake hands a .def source of a shared library to the MinGW linker.
    target_sources(tesselxml PRIVATE ${TESSEL_DEF_FILE})
    # Inside the DLL the declarations carry neither dllimport nor dllexport: the .def alone
    # decides the export table.
    target_compile_definitions(tesselxml PRIVATE "TESSEL_API=")
    set_target_properties(tesselxml PROPERTIES
        PREFIX ""
        OUTPUT_NAME tesselxml
        LINK_DEPENDS ${TESSEL_DEF_FILE})
    # The DLL must need nothing beside itself but system DLLs: the C++ runtime, libgcc's unwinder
    # and (posix thread model) winpthread are linked in. No time stamp, so equal sources give an
    # equal DLL.
    target_link_options(tesselxml PRIVATE
        -static -static-libgcc -static-libstdc++
        LINKER:--no-insert-timestamp
        $<$<CONFIG:Release,MinSizeRel>:-s>)

    # The version resource names the expat inside: its version and, from the record the expat
    # build leaves beside its install (scripts/windows/build-expat.sh), the Debian revision.
    enable_language(RC)
    set(TESSEL_EXPAT_REVISION_FILE "${expat_DIR}/../../../expat-revision.txt")
    set(TESSEL_EXPAT_DESCRIPTION "${expat_VERSION}")
    if(EXISTS ${TESSEL_EXPAT_REVISION_FILE})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSEL_EXPAT_REVISION_FILE})
        file(STRINGS ${TESSEL_EXPAT_REVISION_FILE} tessel_expat_built REGEX "^built=")
        string(REPLACE "built=" "" TESSEL_EXPAT_REVISION "${tessel_expat_built}")
        if(TESSEL_EXPAT_REVISION)
            string(APPEND TESSEL_EXPAT_DESCRIPTION " (Debian ${TESSEL_EXPAT_REVISION})")
        endif()
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/src/export/tesselxml.rc.in
                   ${PROJECT_BINARY_DIR}/tesselxml.rc @ONLY)
    target_sources(tesselxml PRIVATE ${PROJECT_BINARY_DIR}/tesselxml.rc)
endif()
