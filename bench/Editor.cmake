add_executable (kyv_editor_bench EditorBench.cpp)
target_link_libraries (kyv_editor_bench PRIVATE kyv_plugin_code benchmark::benchmark)
target_include_directories (kyv_editor_bench PRIVATE ${PROJECT_SOURCE_DIR})
