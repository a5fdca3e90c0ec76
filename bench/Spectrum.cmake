add_executable (kyv_spectrum_bench SpectrumBench.cpp)
target_link_libraries (kyv_spectrum_bench PRIVATE kyv_plugin_code benchmark::benchmark)
