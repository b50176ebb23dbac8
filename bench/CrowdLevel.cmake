# The crowd level (a square grid of waypoints and principals patrolling on it) as a library and as a
# program that writes it to a file: the play benchmark plays it, the determinism test pins its trace.
add_library(crowd_level STATIC ${CMAKE_CURRENT_LIST_DIR}/CrowdLevel.cpp)
target_link_libraries(crowd_level PUBLIC fmt::fmt)
target_include_directories(crowd_level PUBLIC ${PROJECT_SOURCE_DIR})
skarnet_target_settings(crowd_level)
add_executable(make_crowd_level ${CMAKE_CURRENT_LIST_DIR}/MakeCrowdLevel.cpp)
target_link_libraries(make_crowd_level PRIVATE crowd_level)
skarnet_target_settings(make_crowd_level)
set_target_properties(make_crowd_level PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
