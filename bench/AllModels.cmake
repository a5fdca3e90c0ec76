# One benchmark over every model id: cost per stereo frame through the Processor, with the
# placeholder engines reported apart.
add_executable (kyv_bench_all_models ${CMAKE_CURRENT_LIST_DIR}/AllModelsBench.cpp)
target_link_libraries (kyv_bench_all_models PRIVATE kyv_plugin_code benchmark::benchmark)
target_include_directories (kyv_bench_all_models PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options (kyv_bench_all_models PRIVATE -Wall -Wextra)
