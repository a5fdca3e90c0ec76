kyv_add_juce_test (kyv_processor_tests
    processor/ParameterLayoutTest.cpp
    processor/AudioPathTest.cpp
    processor/BypassTest.cpp
    processor/BusLayoutTest.cpp
    processor/RealTimeSafetyTest.cpp
    support/HeapCounting.cpp
    processor/ProductIdentityTest.cpp
    processor/AllModelsTest.cpp
    processor/FrameByFrameReferenceTest.cpp
    processor/GlideNullTest.cpp
    processor/HugeInputProcessorTest.cpp
    processor/RepeatRenderTest.cpp)
target_compile_definitions (kyv_processor_tests PRIVATE
    KYV_IDENTITY_FILE="${PROJECT_SOURCE_DIR}/shell/ProductIdentity.txt")
