# kyv_add_juce_test (name sources...): a GoogleTest executable linked to the plug-in's code.
function (kyv_add_juce_test name)
    add_executable (${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/support/JuceTestMain.cpp)
    target_link_libraries (${name} PRIVATE kyv_plugin_code GTest::gtest)
    target_include_directories (${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests (${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
endfunction ()
