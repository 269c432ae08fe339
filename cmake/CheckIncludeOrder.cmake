# Fails when a folder includes a header of a folder above it in the subsystem
# order. Run as a script:
#   cmake -DROOT=<tree holding src/ and tests/> -P CheckIncludeOrder.cmake
#
# Every project include is written from the root of src/ or tests/
# ("engine/core/text/string.h"); an include without a folder names a header
# beside the including file and is always allowed. Tests mirror src/: a test
# file is held to the rule of the source folder it mirrors.

# The subsystem order, lowest first: "folder prefix|rank". A file belongs to
# the layer with the longest matching prefix. It may include its own layer and
# any layer of a lower rank; layers of equal rank (the script faces of the core
# and of the mathematics) may not include each other. Within one layer the
# folders include each other freely (core/text and core/containers, say).
set(layers
  "support/|0"               # tests/support: test helpers every layer may use
  "platform/|1"              # the platform layers: no engine header
  "engine/core/|2"           # the core runtime: malloc, text, containers, runtime, bytes, jobs, serialise, io
  "engine/core/math/|3"      # the mathematics, its geometry and curves
  "engine/luabind/|4"        # the Lua bridge
  "engine/luabind/types/|5"  # enums, generic containers, string lists, JSON in Lua
  "engine/luabind/core/|6"   # script faces of the core classes
  "engine/luabind/math/|6"   # script faces of the mathematics classes
  "engine/luabind/dataconfig/|7"  # data configuration records, declared by Lua design modules
  "engine/luabind/flatdata/|7"    # flat script data read in place (beside dataconfig, not including it)
  "engine/assets/|8"          # assets, file systems and platform services (beside util, not including it)
  "engine/util/|8"
  "engine/save/|9"           # saved games: the service, descriptors, files and jobs
  # The network engine's wire half: the value stream, the marshaller and its
  # registry, requests and packages. The simulation and the game's requests
  # build on it, so it sits below the app (beside save, not including it);
  # the transport stays in engine/panet.
  "engine/panet/wire/|9"
  "engine/app/|10"
  "engine/input/|11"
  "engine/anim/|12"
  "game/attributes/|13"       # player attributes and the game constants
  "engine/render/|14"
  "engine/sound/|15"
  "engine/ui/|16"            # the widget interface
  "engine/panet/|17"         # the network engine, with the socket wrapper in panet/common
  # The remote Lua debugger: part of the Lua bridge, but it talks to its
  # client over the network engine's sockets, so it sits above them.
  "engine/luabind/debugger/|18"
  "engine/zedazi/|19"
  # The platform's system dialogs: a service of the platform layer whose
  # requests name players by their controller info and user manager, so it
  # sits above the input and the social layers it reads.
  "engine/assets/dialogs/|20"
  "tools/|21"                # the developer tools (src/tools) and the data writers (tools/)
  "main.cpp|22"              # the program, above every engine layer
  "build/|22")               # tests of the build itself

# The writers of the project's own data (top-level tools/) sit above every
# engine layer, yet a test of any layer makes its fixture files with them, so
# that fixtures and shipped data come from one writer. Test files may include
# these prefixes whatever their layer; sources may not.
set(test_fixture_writers "tools/blobset/" "tools/flatdata/" "tools/mempack/")

if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludeOrder: pass -DROOT=<source tree>")
endif()

# Sets out_prefix and out_rank to the layer of a path below src/ or tests/.
function(layer_of path out_prefix out_rank)
  set(best_prefix "")
  set(best_rank "")
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 prefix)
    list(GET parts 1 rank)
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    string(LENGTH "${best_prefix}" best_length)
    if(head STREQUAL prefix AND length GREATER best_length)
      set(best_prefix "${prefix}")
      set(best_rank "${rank}")
    endif()
  endforeach()
  set(${out_prefix} "${best_prefix}" PARENT_SCOPE)
  set(${out_rank} "${best_rank}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(top src tests)
  file(GLOB_RECURSE files RELATIVE "${ROOT}/${top}"
    "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp")
  foreach(file IN LISTS files)
    # The checker's own test tree plants wrong includes on purpose.
    if(file MATCHES "^build/include_order_fixture/")
      continue()
    endif()
    layer_of("${file}" own_prefix own_rank)
    if(own_prefix STREQUAL "")
      message("${top}/${file}: folder missing from the subsystem order in CheckIncludeOrder.cmake")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    file(STRINGS "${ROOT}/${top}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      layer_of("${header}" to_prefix to_rank)
      set(fixture_writer FALSE)
      if(top STREQUAL "tests")
        foreach(writer IN LISTS test_fixture_writers)
          string(FIND "${header}" "${writer}" at)
          if(at EQUAL 0)
            set(fixture_writer TRUE)
          endif()
        endforeach()
      endif()
      if(fixture_writer)
        continue()
      elseif(to_prefix STREQUAL "")
        message("${top}/${file}: includes \"${header}\", a folder missing from the subsystem order")
        math(EXPR violations "${violations} + 1")
      elseif(NOT to_prefix STREQUAL own_prefix AND NOT to_rank LESS own_rank)
        message("${top}/${file}: ${own_prefix} includes \"${header}\" from ${to_prefix}, which is not below it")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "include order: ${violations} include(s) against the subsystem order")
endif()
message("include order: every include points down the subsystem order")
