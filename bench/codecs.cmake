# JPEG reading and writing beside libjpeg-turbo's own decode and encode.
find_package(JPEG REQUIRED)
add_executable(bench_codecs codecs_bench.cpp)
target_link_libraries(bench_codecs PRIVATE zanto_static JPEG::JPEG benchmark::benchmark_main)
