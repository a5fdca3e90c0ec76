# Engine-level tests of the code the engines share (no framework).
kyv_add_engine_test (kyv_shared_tests
    shared/LibrarySineLanesTest.cpp
    shared/LibraryTanhLanesTest.cpp)

# Every float through the lane sine against the library (run by hand, not by ctest).
find_package (Threads REQUIRED)
add_executable (kyv_library_sine_check shared/LibrarySineLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_sine_check PRIVATE kyv_engines Threads::Threads)
target_include_directories (kyv_library_sine_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Every float through the lane tanh against the library (run by hand, not by ctest).
add_executable (kyv_library_tanh_check shared/LibraryTanhLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_tanh_check PRIVATE kyv_engines Threads::Threads)
target_include_directories (kyv_library_tanh_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)
