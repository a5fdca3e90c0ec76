# Engine-level tests of the time engine core and its models (no framework).
kyv_add_engine_test (kyv_time_tests
    time/TimeEngineCoreTest.cpp
    time/ReverbModelsTest.cpp)
