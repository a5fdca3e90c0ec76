# The lane exp against the maths library's, per value (no framework).
add_executable (kyv_library_exp_bench LibraryExpBench.cpp)
target_link_libraries (kyv_library_exp_bench PRIVATE kyv_engines benchmark::benchmark)
