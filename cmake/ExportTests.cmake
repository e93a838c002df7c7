# Tests of the shared library, which use it the way a host does: export_tests links it and
# calls the C functions; export_c_host is a C program that loads it with dlopen.

if(NOT TARGET tesselxml)
    return()
endif()

# The export names as an X-macro list, generated from the same table as the version script.
set(_tessel_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(_tessel_names_text "")
foreach(_name IN LISTS TESSEL_EXPORT_NAMES)
    string(APPEND _tessel_names_text "TESSEL_EXPORT(${_name})\n")
endforeach()
file(CONFIGURE OUTPUT ${_tessel_generated}/ExportNames.inc CONTENT "${_tessel_names_text}" @ONLY)

file(GLOB _tessel_export_test_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/tests/export/*.cpp)
if(WIN32)
    # The symbol table and the dlopen host are the ELF build's; a DLL's exports are checked by
    # the Windows build's own tests.
    list(FILTER _tessel_export_test_sources EXCLUDE REGEX "ExportSymbolsTest\\.cpp$")
endif()
add_executable(export_tests ${_tessel_export_test_sources})
target_include_directories(export_tests PRIVATE ${_tessel_generated} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(export_tests PRIVATE tesselxml GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(export_tests PRIVATE
    TESSEL_LIBRARY_PATH="$<TARGET_FILE:tesselxml>"
    TESSEL_TEST_DATA_DIR="${CMAKE_CURRENT_BINARY_DIR}/export_test_data")
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/export_test_data)
gtest_discover_tests(export_tests DISCOVERY_TIMEOUT 60)

if(WIN32)
    return()
endif()

add_executable(export_c_host ${PROJECT_SOURCE_DIR}/tests/export/CHost.c)
target_include_directories(export_c_host PRIVATE ${PROJECT_SOURCE_DIR}/include ${_tessel_generated})
target_link_libraries(export_c_host PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(export_c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
add_dependencies(export_c_host tesselxml)
add_test(NAME ExportCHost COMMAND export_c_host $<TARGET_FILE:tesselxml>)
