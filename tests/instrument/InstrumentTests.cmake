# Engine-level tests of the instruments (no framework).
kyv_add_engine_test (kyv_instrument_tests
    instrument/InstrumentVoicesTest.cpp
    instrument/InstrumentModelsTest.cpp)
