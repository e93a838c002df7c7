# Reliability: the misuse, limits, allocation-failure and thread tests, which call the library
# through its C interface as a host does, and (with TESSEL_FUZZ) the libFuzzer targets.

option(TESSEL_FUZZ "Build the libFuzzer targets (clang, with -fsanitize=fuzzer-no-link set)" OFF)

set(_tessel_rel_dir ${PROJECT_SOURCE_DIR}/tests/reliability)

if(TARGET tesselxml AND NOT TESSEL_FUZZ AND EXISTS ${_tessel_rel_dir}/ThreadTest.cpp)
    find_package(Threads REQUIRED)

    add_executable(reliability_tests ${_tessel_rel_dir}/MisuseTest.cpp
                                     ${_tessel_rel_dir}/LimitsTest.cpp)
    target_link_libraries(reliability_tests PRIVATE tesselxml GTest::gtest_main)
    gtest_discover_tests(reliability_tests DISCOVERY_TIMEOUT 60)

    # Its own program: it replaces the global operator new, which reaches the shared library
    # too, since the library defines no allocator of its own.
    add_executable(allocation_tests ${_tessel_rel_dir}/AllocationFailureTest.cpp
                                    ${_tessel_rel_dir}/FailingAllocator.cpp)
    target_link_libraries(allocation_tests PRIVATE tesselxml Threads::Threads GTest::gtest_main)
    gtest_discover_tests(allocation_tests DISCOVERY_TIMEOUT 60)

    add_executable(thread_tests ${_tessel_rel_dir}/ThreadTest.cpp)
    target_link_libraries(thread_tests PRIVATE tesselxml Threads::Threads GTest::gtest_main)
    gtest_discover_tests(thread_tests DISCOVERY_TIMEOUT 60)

    foreach(_target reliability_tests allocation_tests thread_tests)
        target_compile_definitions(${_target} PRIVATE
            TESSEL_EXPORT_TABLE="${PROJECT_SOURCE_DIR}/src/export/exports.tsv")
    endforeach()
endif()

if(TESSEL_FUZZ)
    # The fuzzers link the exports statically: a shared library built with the fuzzer's
    # coverage hooks cannot satisfy --no-undefined on its own.
    file(GLOB _tessel_fuzz_export_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/export/*.cpp)
    add_library(tessel_fuzz_exports STATIC ${_tessel_fuzz_export_sources})
    target_include_directories(tessel_fuzz_exports PUBLIC ${PROJECT_SOURCE_DIR}/include
                                                   PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tessel_fuzz_exports PUBLIC tessel_builder tessel_writer tessel_sax
                                                     tessel_dom tessel_errors)
    foreach(_target load_write stream dom_ops)
        add_executable(fuzz_${_target} ${PROJECT_SOURCE_DIR}/fuzz/${_target}.cpp)
        target_link_libraries(fuzz_${_target} PRIVATE tessel_fuzz_exports)
        target_link_options(fuzz_${_target} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
