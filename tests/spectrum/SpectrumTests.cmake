# Equaliser models and response curves: plain engine code, no framework.
kyv_add_engine_test (kyv_spectrum_engine_tests
    spectrum/EqualiserModelsTest.cpp
    spectrum/EqResponseTest.cpp)

if (KYV_BUILD_PLUGIN)
    kyv_add_juce_test (kyv_spectrum_tests
        spectrum/ResponseAgreementTest.cpp
        spectrum/SpectrumViewTest.cpp
        spectrum/SpectrumScreenshotTest.cpp)
    target_compile_definitions (kyv_spectrum_tests PRIVATE KYV_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
endif ()
