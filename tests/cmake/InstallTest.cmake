# `cmake --install` puts the program in bin/ under the prefix, where it runs.
# cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -P this file
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE Result
                OUTPUT_QUIET)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${Result}")
endif()
if(NOT EXISTS "${PREFIX}/bin/skarnet")
  message(FATAL_ERROR "no ${PREFIX}/bin/skarnet after cmake --install")
endif()
execute_process(COMMAND ${PREFIX}/bin/skarnet --version OUTPUT_VARIABLE Version RESULT_VARIABLE Result)
if(NOT Result EQUAL 0 OR NOT Version MATCHES "^skarnet ")
  message(FATAL_ERROR "the installed skarnet --version said \"${Version}\" (${Result})")
endif()
file(REMOVE_RECURSE "${PREFIX}")
