# A build optimised with the game's own profile (g++ only). A first copy of the program, built with
# counters in build/<preset>/profile-training, plays a training set: the demo, and crowds of principals,
# one with its trace written. Every target of ours is then compiled with what those plays counted, and
# linked whole (link-time optimisation): the hot paths of a play are laid out and inlined as a play runs
# them. Floating point stays exactly as in any other build (no fast-math, no contraction), so traces
# are byte for byte those of an unoptimised build.
#
# The training crowds are not the benchmarks' crowds: 500 principals on 50 x 50 waypoints, and one as
# dense as the largest benchmarked, 2,500 on 50 x 50, where principals meet all the time and the tick
# asks ahead for the next actors' memory. Any change to the sources rebuilds the training copy, plays
# the set again and recompiles everything with the new counts, so a build never mixes counts from
# older code.

option(SKARNET_PROFILE_GUIDED "Optimise with counts from training plays (g++; release preset)" OFF)
# Set only inside the training copy: where its counters are written.
set(SKARNET_PROFILE_GENERATE "" CACHE PATH "Write profile counts to this directory (the training copy)")
mark_as_advanced(SKARNET_PROFILE_GENERATE)

# What skarnet_target_settings gives each target of ours.
set(SKARNET_PROFILE_COMPILE_OPTIONS "")
set(SKARNET_PROFILE_LINK_OPTIONS "")
set(SKARNET_PROFILE_STAMP "")

if(SKARNET_PROFILE_GENERATE)
  set(SKARNET_PROFILE_COMPILE_OPTIONS -fprofile-generate=${SKARNET_PROFILE_GENERATE}
      -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-update=prefer-atomic)
  set(SKARNET_PROFILE_LINK_OPTIONS -fprofile-generate)
elseif(SKARNET_PROFILE_GUIDED)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR EMSCRIPTEN)
    message(STATUS "SKARNET_PROFILE_GUIDED needs g++: building without a training profile")
  else()
    include(ExternalProject)
    set(profile_dir ${CMAKE_BINARY_DIR}/profile)
    set(training_dir ${CMAKE_BINARY_DIR}/profile-training)
    set(training_skarnet ${training_dir}/sim/skarnet)
    set(training_crowd_tool ${training_dir}/bench/make_crowd_level)
    ExternalProject_Add(profile_training_build
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${training_dir}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                 -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${CMAKE_INTERPROCEDURAL_OPTIMIZATION}
                 -DSKARNET_BUILD_TESTS=OFF -DSKARNET_BUILD_BENCHMARKS=OFF -DSKARNET_PROFILE_GENERATE=${profile_dir}
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${training_skarnet} ${training_crowd_tool}
      INSTALL_COMMAND ""
      EXCLUDE_FROM_ALL ON)

    set(SKARNET_PROFILE_STAMP ${profile_dir}/trained.stamp)
    add_custom_command(
      OUTPUT ${SKARNET_PROFILE_STAMP}
      COMMAND ${CMAKE_COMMAND} -DSKARNET=${training_skarnet} -DCROWD_TOOL=${training_crowd_tool}
              -DPROFILE_DIR=${profile_dir} -DPLAYS_DIR=${training_dir}/plays -DSTAMP=${SKARNET_PROFILE_STAMP}
              -P ${PROJECT_SOURCE_DIR}/cmake/PlayTrainingSet.cmake
      DEPENDS ${training_skarnet} ${training_crowd_tool} profile_training_build
              ${PROJECT_SOURCE_DIR}/cmake/PlayTrainingSet.cmake
      COMMENT "Playing the training set with the counting build"
      VERBATIM)
    add_custom_target(profile_training DEPENDS ${SKARNET_PROFILE_STAMP})

    set(SKARNET_PROFILE_COMPILE_OPTIONS -fprofile-use=${profile_dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
        -fprofile-partial-training -Wno-missing-profile)
  endif()
endif()

# Called for each target of ours (by skarnet_target_settings). In the optimised build it is compiled
# only once the training set has been played, and again whenever it is played anew.
function(skarnet_profile_settings target)
  target_compile_options(${target} PRIVATE ${SKARNET_PROFILE_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${SKARNET_PROFILE_LINK_OPTIONS})
  if(SKARNET_PROFILE_STAMP)
    add_dependencies(${target} profile_training)
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                 ${SKARNET_PROFILE_STAMP})
  endif()
endfunction()

# A source generated into the build tree is compiled under another path in the training copy, so its
# counts cannot be matched: it is built without them.
function(skarnet_without_profile source)
  if(SKARNET_PROFILE_GENERATE)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fno-profile-generate)
  elseif(SKARNET_PROFILE_STAMP)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fno-profile-use)
  endif()
endfunction()
