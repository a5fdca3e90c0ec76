# kyv_add_engine_test (name sources...): a GoogleTest executable on the framework-free engines.
function (kyv_add_engine_test name)
    add_executable (${name} ${ARGN})
    target_link_libraries (${name} PRIVATE kyv_engines GTest::gtest_main)
    target_include_directories (${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests (${name} DISCOVERY_TIMEOUT 60)
endfunction ()
