# Equaliser models and response curves: plain engine code, no framework.
add_executable (kyv_spectrum_engine_tests
    spectrum/EqualiserModelsTest.cpp
    spectrum/EqResponseTest.cpp)
target_link_libraries (kyv_spectrum_engine_tests PRIVATE kyv_engines GTest::gtest_main)
target_include_directories (kyv_spectrum_engine_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests (kyv_spectrum_engine_tests DISCOVERY_TIMEOUT 60)

if (KYV_BUILD_PLUGIN)
    kyv_add_juce_test (kyv_spectrum_tests
        spectrum/ResponseAgreementTest.cpp
        spectrum/SpectrumViewTest.cpp
        spectrum/SpectrumScreenshotTest.cpp)
    target_compile_definitions (kyv_spectrum_tests PRIVATE KYV_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
endif ()
