# The canvas resamplers beside their literal per-pixel forms.
add_executable(bench_resample resample_bench.cpp)
target_include_directories(bench_resample PRIVATE
  ${PROJECT_SOURCE_DIR}/libzanto/core/tests/resample)
target_compile_options(bench_resample PRIVATE -ffp-contract=off)
target_link_libraries(bench_resample PRIVATE zanto_static benchmark::benchmark_main)
