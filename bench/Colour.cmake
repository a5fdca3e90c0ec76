# Engine-level cost of every built colour model (no framework).
add_executable (kyv_colour_bench ColourBench.cpp)
target_link_libraries (kyv_colour_bench PRIVATE kyv_engines benchmark::benchmark)
