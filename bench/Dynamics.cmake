# Engine-level cost of every dynamics and EQ model (no framework).
add_executable (kyv_dynamics_bench DynamicsBench.cpp)
target_link_libraries (kyv_dynamics_bench PRIVATE kyv_engines benchmark::benchmark)
