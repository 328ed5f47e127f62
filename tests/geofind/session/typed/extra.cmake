# The front end of the geocoding session: reading typed addresses, folding
# names, the distinct-name index and the typed finds on the bundled data.
target_link_libraries(test_typed PRIVATE session)
target_compile_definitions(test_typed PRIVATE GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The parity group on the benchmark's synthetic city (ParityGroupCityTest).
target_sources(test_typed PRIVATE ${PROJECT_SOURCE_DIR}/bench/SyntheticCity.cpp)
