# Compiler settings shared by every target of ours. The world must play the same way on every run of
# a build, so floating point contraction is off and fast-math is never used.
function(skarnet_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -ffp-contract=off)
  if(SKARNET_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  skarnet_profile_settings(${target})
endfunction()
