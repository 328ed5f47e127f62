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

# geofind prepare on a small synthetic extract, with both readers of
# OpenStreetMap extracts: the extract is written, read and prepared by each;
# a second run with --previous shows the first run's figures beside its own.
if(TARGET synthetic-extract)
  add_test(NAME bench_prepare_smoke
           COMMAND sh -c "rm -f \"$1\"/synthetic-extract-2k-*.osm.pbf && \"$2\" --prepare --sizes 2k --work \"$1\" > \"$1\"/prepare-first.md && grep -q 'points/s' \"$1\"/prepare-first.md && \"$2\" --prepare --sizes 2k --work \"$1\" --previous \"$1\"/prepare-first.md | grep -q 'points/s (was '"
                   sh ${CMAKE_CURRENT_BINARY_DIR} $<TARGET_FILE:geofind-bench>)
  set_tests_properties(bench_prepare_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()
