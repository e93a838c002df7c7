# The shared library libtesselxml: the export wrappers over the subsystem libraries. It exports
# exactly the names listed in src/export/exports.tsv; everything else stays inside.

set(TESSEL_EXPORT_TABLE ${PROJECT_SOURCE_DIR}/src/export/exports.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSEL_EXPORT_TABLE})

# The plain export names, in table order (second column, header line skipped).
file(STRINGS ${TESSEL_EXPORT_TABLE} _tessel_export_lines)
list(POP_FRONT _tessel_export_lines)
set(TESSEL_EXPORT_NAMES "")
foreach(_line IN LISTS _tessel_export_lines)
    if(_line MATCHES "^[^\t]*\t([A-Za-z_][A-Za-z0-9_]*)\t")
        list(APPEND TESSEL_EXPORT_NAMES ${CMAKE_MATCH_1})
    endif()
endforeach()
list(LENGTH TESSEL_EXPORT_NAMES _tessel_export_count)
if(NOT _tessel_export_count EQUAL 115)
    message(FATAL_ERROR "exports.tsv lists ${_tessel_export_count} exports, expected 115")
endif()

file(GLOB _tessel_export_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/export/*.cpp)
add_library(tesselxml SHARED ${_tessel_export_sources})
add_library(Tessel::tesselxml ALIAS tesselxml)
target_include_directories(tesselxml PUBLIC ${PROJECT_SOURCE_DIR}/include
                                     PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tesselxml PRIVATE tessel_builder tessel_writer tessel_sax tessel_dom
                                        tessel_errors)
set_target_properties(tesselxml PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
    include(cmake/WindowsExports.cmake OPTIONAL)
else()
    # One version node with the 115 names; every other symbol, the static libraries' included,
    # becomes local.
    set(_tessel_map ${CMAKE_CURRENT_BINARY_DIR}/tesselxml.map)
    set(_tessel_map_text "TESSELXML_1 {\n  global:\n")
    foreach(_name IN LISTS TESSEL_EXPORT_NAMES)
        string(APPEND _tessel_map_text "    ${_name};\n")
    endforeach()
    string(APPEND _tessel_map_text "  local:\n    *;\n};\n")
    file(CONFIGURE OUTPUT ${_tessel_map} CONTENT "${_tessel_map_text}" @ONLY)
    target_link_options(tesselxml PRIVATE
        "LINKER:--version-script=${_tessel_map}"
        # The library's own calls bind to its own definitions; a host symbol of the same name
        # cannot interpose.
        "LINKER:-Bsymbolic"
        "LINKER:--no-undefined")
    set_property(TARGET tesselxml APPEND PROPERTY LINK_DEPENDS ${_tessel_map})
endif()
