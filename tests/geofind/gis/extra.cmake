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
