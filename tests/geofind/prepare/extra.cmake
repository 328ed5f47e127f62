# The prepare tests need the prepare library (GDAL) and read the bundled
# OpenStreetMap extract under data/.
if(TARGET test_prepare)
  target_link_libraries(test_prepare PRIVATE prepare session GDAL::GDAL)
  target_compile_definitions(test_prepare PRIVATE PREPARE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
