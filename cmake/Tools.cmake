# The command-line tool, installation with pkg-config and CMake package files, the benchmark,
# and their tests. Everything here builds on the shared library target.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT TARGET tesselxml)
    message(STATUS "tesselxml: no shared library target; tool, install rules and benchmark skipped")
    return()
endif()

# --- the tool -----------------------------------------------------------------------------------
# Named tesselxml_tool so it does not clash with the library target; installed as tesselxml.
# check and the error positions need line and column, which the C interface does not hand out,
# so the tool also links the SAX reader of the library's own subsystem libraries.
file(GLOB tessel_tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.cpp)
add_executable(tesselxml_tool ${tessel_tool_sources})
target_compile_definitions(tesselxml_tool PRIVATE TESSEL_VERSION="${PROJECT_VERSION}")
target_include_directories(tesselxml_tool PRIVATE ${PROJECT_SOURCE_DIR}/include)
# select evaluates over the object model itself, so it links the builder and the evaluator.
target_link_libraries(tesselxml_tool PRIVATE tesselxml tessel_xpath tessel_builder tessel_sax
                                             tessel_errors)
set_target_properties(tesselxml_tool PROPERTIES
    OUTPUT_NAME tesselxml
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

# --- installation -------------------------------------------------------------------------------
install(TARGETS tesselxml
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tesselxml.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS tesselxml_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Both package files find the prefix from where they lie, so an install with
# `cmake --install --prefix` anywhere works without reconfiguring.
set(tessel_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(tessel_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tesselxml)
file(RELATIVE_PATH TESSEL_PC_TO_PREFIX /root/${tessel_pkgconfig_dir} /root)
file(RELATIVE_PATH TESSEL_CMAKE_TO_PREFIX /root/${tessel_cmake_dir} /root)

configure_file(${PROJECT_SOURCE_DIR}/cmake/tesselxml.pc.in ${PROJECT_BINARY_DIR}/package/tesselxml.pc
    @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tesselxmlConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/tesselxmlConfig.cmake.in-configured @ONLY)
# The library's file names come from the target, whatever version properties it carries.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package/tesselxmlConfig.cmake
    INPUT ${PROJECT_BINARY_DIR}/package/tesselxmlConfig.cmake.in-configured)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tesselxmlConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

install(FILES ${PROJECT_BINARY_DIR}/package/tesselxml.pc DESTINATION ${tessel_pkgconfig_dir})
install(FILES ${PROJECT_BINARY_DIR}/package/tesselxmlConfig.cmake
              ${PROJECT_BINARY_DIR}/package/tesselxmlConfigVersion.cmake
        DESTINATION ${tessel_cmake_dir})

# --- the example --------------------------------------------------------------------------------
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
    FILES_MATCHING PATTERN "*.xml")

# --- the benchmark ------------------------------------------------------------------------------
# Measures against raw expat and libxml2, so it is built only where libxml2 is found.
find_package(LibXml2 QUIET)
if(LibXml2_FOUND)
    file(GLOB tessel_bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
    add_executable(tessel_bench ${tessel_bench_sources})
    target_include_directories(tessel_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
    # The SAX2 reader's own library too: the table that takes the load apart times the reader
    # alone, which the C interface does not offer.
    target_link_libraries(tessel_bench PRIVATE tesselxml tessel_sax EXPAT::EXPAT LibXml2::LibXml2)
    target_compile_definitions(tessel_bench PRIVATE TESSEL_BENCH_VERSION="${PROJECT_VERSION}")
    # pugixml is a further contender where it is installed.
    find_library(TESSEL_PUGIXML_LIBRARY pugixml)
    find_path(TESSEL_PUGIXML_INCLUDE pugixml.hpp)
    if(TESSEL_PUGIXML_LIBRARY AND TESSEL_PUGIXML_INCLUDE)
        target_include_directories(tessel_bench SYSTEM PRIVATE ${TESSEL_PUGIXML_INCLUDE})
        target_link_libraries(tessel_bench PRIVATE ${TESSEL_PUGIXML_LIBRARY})
        target_compile_definitions(tessel_bench PRIVATE TESSEL_BENCH_PUGIXML)
    endif()
    find_package(Threads REQUIRED)
    target_link_libraries(tessel_bench PRIVATE Threads::Threads)
    add_custom_target(bench
        COMMAND tessel_bench
        DEPENDS tessel_bench
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        COMMENT "Loading, writing, streaming and list walks against expat and libxml2"
        USES_TERMINAL)
else()
    message(STATUS "tesselxml: libxml2 not found; the benchmark is not built")
endif()
# What hostile external entities of a small document cost a load: time and peak memory.
add_executable(tessel_entity_bench ${PROJECT_SOURCE_DIR}/bench/entities/EntityBench.cpp)
target_include_directories(tessel_entity_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
# The SAX2 reader too, for the reason a load was refused, which the C interface does not give.
target_link_libraries(tessel_entity_bench PRIVATE tesselxml tessel_sax)

# --- tests --------------------------------------------------------------------------------------
if(TESSEL_BUILD_TESTS)
    file(GLOB tessel_tool_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/tools/*.cpp)
    if(tessel_tool_test_sources)
        add_executable(tool_tests ${tessel_tool_test_sources})
        target_link_libraries(tool_tests PRIVATE GTest::gtest_main)
        target_compile_definitions(tool_tests PRIVATE
            TESSEL_TOOL_PATH="$<TARGET_FILE:tesselxml_tool>"
            TESSEL_VERSION="${PROJECT_VERSION}"
            TESSEL_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
        add_dependencies(tool_tests tesselxml_tool)
        gtest_discover_tests(tool_tests DISCOVERY_TIMEOUT 60)
    endif()

    # Installs into a temporary prefix and builds a small C consumer against it, once through
    # pkg-config and once through find_package. The consumer is compiled with this build's
    # flags, so a sanitizer build links a sanitizer consumer.
    add_test(NAME InstallTree.ConsumerBuildsWithPkgConfigAndFindPackage
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/consumer_test.sh
                ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/tests/install ${CMAKE_COMMAND}
                ${CMAKE_C_COMPILER} "${CMAKE_C_FLAGS}" "${CMAKE_EXE_LINKER_FLAGS}"
                ${PROJECT_VERSION})
    set_tests_properties(InstallTree.ConsumerBuildsWithPkgConfigAndFindPackage
        PROPERTIES TIMEOUT 300)

    # The benchmark at a small scale: every measure runs and the walks agree on their counts.
    # Nothing here looks at a time.
    if(TARGET tessel_bench)
        add_test(NAME Bench.RunsEveryMeasureAtSmallScale
            COMMAND tessel_bench --scale 0.01 --repetitions 1)
        set_tests_properties(Bench.RunsEveryMeasureAtSmallScale PROPERTIES TIMEOUT 300)
    endif()
endif()
