# Plays the training set with the counting build (see ProfileGuided.cmake): cmake -DSKARNET=...
# -DCROWD_TOOL=... -DPROFILE_DIR=... -DPLAYS_DIR=... -DSTAMP=... -P PlayTrainingSet.cmake
# Counts add up over runs, so the old ones go first; a play that fails stops the build.

file(REMOVE_RECURSE ${PROFILE_DIR} ${PLAYS_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR} ${PLAYS_DIR})

function(train name)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${PLAYS_DIR}/${name}.out ERROR_FILE ${PLAYS_DIR}/${name}.err
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Training play '${name}' failed (${result}): see ${PLAYS_DIR}/${name}.err")
  endif()
endfunction()

train(crowd-level ${CROWD_TOOL} ${PLAYS_DIR}/crowd.json 50 500)
train(demo ${SKARNET} play --svg ${PLAYS_DIR}/demo.svg --trace ${PLAYS_DIR}/demo.jsonl)
train(crowd ${SKARNET} play ${PLAYS_DIR}/crowd.json --seconds 8 --quiet)
train(crowd-traced ${SKARNET} play ${PLAYS_DIR}/crowd.json --seconds 4 --quiet --trace ${PLAYS_DIR}/crowd.jsonl)
train(crowd-dense-level ${CROWD_TOOL} ${PLAYS_DIR}/crowd-dense.json 50 2500)
train(crowd-dense ${SKARNET} play ${PLAYS_DIR}/crowd-dense.json --seconds 2 --quiet)
train(check ${SKARNET} check ${PLAYS_DIR}/crowd.json)

file(TOUCH ${STAMP})
