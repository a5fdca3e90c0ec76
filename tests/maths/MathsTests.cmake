# Our portable maths: accuracy, same bits on every backend, and the same bits on other platforms.
kyv_add_engine_test (kyv_maths_tests
    maths/MathsAccuracyTest.cpp
    maths/MathsBackendsTest.cpp)
target_link_libraries (kyv_maths_tests PRIVATE kyv_maths)
