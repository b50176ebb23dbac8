# The crowd level tool: asked for help it answers and writes nothing; an option or a number it cannot
# read where the file or a count belongs is refused, and no file appears.
# cmake -DTOOL=... -DWORK=... -P MakeCrowdLevelArguments.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect what code)
  execute_process(COMMAND ${TOOL} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL ${code})
    message(FATAL_ERROR "${what}: exit ${rc}, expected ${code}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "usage: make_crowd_level")
    message(FATAL_ERROR "${what}: no usage line\n${out}${err}")
  endif()
  file(GLOB written ${WORK}/*)
  if(written)
    message(FATAL_ERROR "${what}: wrote ${written}")
  endif()
endfunction()

expect("--help" 0 --help)
expect("-h" 0 -h)
expect("an option for the file" 64 --side 10)
expect("a side that is not a number" 64 out.json ten)
expect("a count that is not a number" 64 out.json 10 5x)

# And the plain case still writes its level.
execute_process(COMMAND ${TOOL} ${WORK}/crowd.json 8 3 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/crowd.json)
  message(FATAL_ERROR "a plain call: exit ${rc}, no level written")
endif()
