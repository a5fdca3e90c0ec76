# Engine-level tests of the instruments (no framework).
kyv_add_engine_test (kyv_instrument_tests
    instrument/InstrumentVoicesTest.cpp
    instrument/InstrumentModelsTest.cpp
    instrument/InstrumentLanesTest.cpp
    instrument/InstrumentControlEffectsTest.cpp)

# The MIDI front end of the processor against the real engine.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_instrument_processor_tests
        instrument/MidiFrontEndTest.cpp)
endif ()
