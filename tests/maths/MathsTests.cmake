# Our portable maths: accuracy, same bits on every backend, and the same bits on other platforms.
kyv_add_engine_test (kyv_maths_tests
    maths/MathsAccuracyTest.cpp
    maths/MathsBackendsTest.cpp)
target_link_libraries (kyv_maths_tests PRIVATE kyv_maths)

# Every float (and, with --doubles N, many doubles) against the references: run by hand, minutes.
find_package (Threads REQUIRED)
add_executable (kyv_maths_exhaustive_check maths/MathsExhaustiveCheck.cpp)
target_link_libraries (kyv_maths_exhaustive_check PRIVATE kyv_maths Threads::Threads)
target_include_directories (kyv_maths_exhaustive_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The hash of every function's results, on each backend; and the same hash on Windows (wine) and
# ARM64 (qemu), which the script builds with their toolchains. Skipped without the cross tools.
add_executable (kyv_maths_hash maths/MathsHashMain.cpp)
target_link_libraries (kyv_maths_hash PRIVATE kyv_maths)
target_include_directories (kyv_maths_hash PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_test (NAME MathsSameBitsOnEveryPlatform COMMAND ${PROJECT_SOURCE_DIR}/scripts/maths-cross-check.sh $<TARGET_FILE:kyv_maths_hash>)
set_tests_properties (MathsSameBitsOnEveryPlatform PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240)
