# Outside a git checkout, the build names its commit "unknown" and still builds.
# cmake -DSCRIPT=cmake/BuildCommit.cmake -DWORK=<scratch dir> -DGIT=<git or ""> -P this file
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sources")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/sources -DOUTPUT=${WORK}/BuildInfo.cpp -DVERSION=1.2.3
          -DGIT=${GIT} -P ${SCRIPT}
  RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "BuildCommit.cmake failed outside git: ${Result}")
endif()
file(READ "${WORK}/BuildInfo.cpp" Text)
if(NOT Text MATCHES "return \"unknown\";" OR NOT Text MATCHES "return \"1.2.3\";")
  message(FATAL_ERROR "expected the commit \"unknown\" and the version 1.2.3, got:\n${Text}")
endif()
file(REMOVE_RECURSE "${WORK}")
