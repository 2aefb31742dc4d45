# Rotation, the kernel filter, the median and the automatic levels on a 24 MP
# picture, beside one area-average shrink of the same picture.
add_executable(bench_adjust adjust_bench.cpp)
target_link_libraries(bench_adjust PRIVATE zanto_static benchmark::benchmark_main)
