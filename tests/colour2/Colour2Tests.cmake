# Vocal enhancer, cabinet, pitch corrector and harmoniser: engine-level tests (no framework).
kyv_add_engine_test (kyv_colour2_tests
    colour2/VocalEnhancerTest.cpp
    colour2/CabinetTest.cpp
    colour2/PitchTest.cpp)
