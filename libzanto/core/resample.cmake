# The canvas resamplers: area-average and exact-coverage shrinks, bilinear
# enlargement.
set(ZANTO_RESAMPLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/resample_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/area_average.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bilinear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/band_resample.cpp
)
target_sources(zanto_objects PRIVATE ${ZANTO_RESAMPLE_SOURCES})
# The row loops need the vectoriser's full cost model, which -O2 leaves out;
# it more than halves the time of the shrinks in optimised builds.
set_property(SOURCE ${ZANTO_RESAMPLE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-ftree-vectorize;-fvect-cost-model=dynamic>")
# The bilinear result must match its double-precision rule to the bit, so no
# multiply-add may be fused where the target has FMA.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/bilinear.cpp APPEND PROPERTY COMPILE_OPTIONS
  -ffp-contract=off)

if(KESTRIN_TESTS)
  add_executable(zanto_resample_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/area_shrink_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/coverage_shrink_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/bilinear_enlarge_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/placement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/sums_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/facade_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/band_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resample/resample_test_util.cpp
  )
  target_include_directories(zanto_resample_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/resample)
  target_compile_options(zanto_resample_tests PRIVATE -ffp-contract=off)
  target_link_libraries(zanto_resample_tests PRIVATE zanto_testing GTest::gtest_main)
  gtest_discover_tests(zanto_resample_tests DISCOVERY_TIMEOUT 60)
endif()

kestrin_pch(zanto_resample_tests NONE TEST)
