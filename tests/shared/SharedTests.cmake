# Engine-level tests of the code the engines share (no framework).
kyv_add_engine_test (kyv_shared_tests
    shared/LibrarySineLanesTest.cpp
    shared/LibraryExpLanesTest.cpp
    shared/LibraryDoubleSineLanesTest.cpp
    shared/LibraryTanhLanesTest.cpp)

# Every float through the lane sine against the library (run by hand, not by ctest).
find_package (Threads REQUIRED)
add_executable (kyv_library_sine_check shared/LibrarySineLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_sine_check PRIVATE kyv_engines Threads::Threads)
target_include_directories (kyv_library_sine_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Billions of doubles through the lane exp against the library (run by hand, not by ctest).
add_executable (kyv_library_exp_check shared/LibraryExpLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_exp_check PRIVATE kyv_engines Threads::Threads)

# Billions of doubles through the double-precision lane sine against the library (run by hand).
add_executable (kyv_library_double_sine_check shared/LibraryDoubleSineLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_double_sine_check PRIVATE kyv_engines Threads::Threads)

# Every float through the lane tanh against the library (run by hand, not by ctest).
add_executable (kyv_library_tanh_check shared/LibraryTanhLanesExhaustiveCheck.cpp)
target_link_libraries (kyv_library_tanh_check PRIVATE kyv_engines Threads::Threads)
target_include_directories (kyv_library_tanh_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)
