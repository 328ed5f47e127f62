# The GIS host's tests need the GIS host, which is built only where GDAL and
# PROJ are installed; they write their own small files through GDAL and read
# the real data sets under data/ (skipping what is missing).
if(TARGET test_gis)
  if(TARGET gishost)
    target_link_libraries(test_gis PRIVATE gishost GDAL::GDAL PkgConfig::PROJ)
    target_compile_definitions(test_gis PRIVATE GIS_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  else()
    # Without GDAL the sources cannot compile; keep the rest of the build.
    set_target_properties(test_gis PROPERTIES EXCLUDE_FROM_ALL TRUE)
    message(WARNING "tests/geofind/gis needs GDAL and PROJ; install libgdal-dev and libproj-dev")
  endif()
endif()

# GDAL, OGR and PROJ are seen only in the GIS host (geofind/gis/): every
# other room of the product, the platform layer, the in-memory host and the
# examples include none of their headers (the component's include path holds
# only component/ anyway). Tests, benchmarks and fuzzers may.
file(GLOB gis_product_rooms RELATIVE ${PROJECT_SOURCE_DIR} LIST_DIRECTORIES TRUE
     ${PROJECT_SOURCE_DIR}/geofind/*)
list(FILTER gis_product_rooms EXCLUDE REGEX "^geofind/gis$")
list(FILTER gis_product_rooms EXCLUDE REGEX "[.]")
set(gis_outside ${gis_product_rooms} platform memhost examples)
add_test(NAME gis.OnlyTheGisHostSeesGdal
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DFOLDERS=${gis_outside}"
                 "-DANGLE_DENIED=^((gdal|ogr|cpl|gnm|proj|vrt)[^/]*[.]h|geodesic[.]h|(gdal|proj)/.*)$"
                 -P ${PROJECT_SOURCE_DIR}/tests/component/module/CheckIncludes.cmake)
set_tests_properties(gis.OnlyTheGisHostSeesGdal PROPERTIES LABELS gis)
# The GIS host stands below the session and everything on it.
add_test(NAME gis.IncludesNothingAboveIt
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=geofind/gis
                 "-DQUOTED_DENIED=^(geofind/(session|prepare|mapview|cli|python)|bench|fuzz|tests)/"
                 -P ${PROJECT_SOURCE_DIR}/tests/component/module/CheckIncludes.cmake)
set_tests_properties(gis.IncludesNothingAboveIt PROPERTIES LABELS gis)
