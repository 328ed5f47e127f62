# A smoke run of the benchmark command on the smallest city: the outcome
# check of every scenario, one short timing each and, where the GIS host is
# built, one small load and batch run; a few seconds. The full suite is run
# by hand (geofind-bench), never by the test command.
if(TARGET geofind-bench)
  add_test(NAME bench_smoke
           COMMAND geofind-bench --sizes 10k --benchmark_min_time=0.01 --batch-rows 2000
                   --work ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(bench_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()
