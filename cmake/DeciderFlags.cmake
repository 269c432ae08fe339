# Compiler flags shared by every target of the project.
#
# Results must be bit-exact where values are fixed, so no fast-math, no
# contraction of multiply-add, and no tuning for the build machine's processor.
# Exceptions and unwind tables stay on: script errors unwind through C++ frames
# even though the engine itself throws nothing.

add_library(decider_flags INTERFACE)
target_compile_options(decider_flags INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
  -fno-strict-aliasing)
target_compile_definitions(decider_flags INTERFACE _FILE_OFFSET_BITS=64)
if(DECIDER_WERROR)
  target_compile_options(decider_flags INTERFACE -Werror)
endif()

if(DECIDER_SANITIZE)
  target_compile_options(decider_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(decider_flags INTERFACE -fsanitize=address,undefined)
  # The heap region's fixed addresses collide with the sanitizers' shadow
  # memory; in this build the system chooses where the region goes.
  target_compile_definitions(decider_flags INTERFACE DECIDER_SANITIZE=1)
endif()
