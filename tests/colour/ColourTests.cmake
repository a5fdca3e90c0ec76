# Engine-level tests of the colour models (no framework).
kyv_add_engine_test (kyv_colour_tests
    colour/ColourEngineCoreTest.cpp
    colour/ColourModelsTest.cpp
    colour/ColourRobustnessTest.cpp)
