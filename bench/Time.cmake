# The reverbs' silent tails against their active cost, through the Processor.
add_executable (kyv_time_bench TimeBench.cpp)
target_link_libraries (kyv_time_bench PRIVATE kyv_plugin_code benchmark::benchmark)
target_include_directories (kyv_time_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options (kyv_time_bench PRIVATE -Wall -Wextra)
