# SPDX-License-Identifier: GPL-3.0-or-later
# The build check of the layers (cmake/layers.cmake): for every layer, a
# header of each layer below it compiles with that layer's include path, and
# a header of any other layer (above it, or beside it) does not. Run by
# ctest as
#   cmake -DLAYERS=<build>/layers/layers.cmake -DCOMPILER=<c++> -DSOURCE_DIR=<src> -P this
include(${LAYERS})  # sets velk_layers, and per layer its includes and reach
set(failures "")
set(checked 0)
foreach(layer ${velk_layers})
  set(flags "")
  foreach(dir ${velk_layer_${layer}_includes})
    list(APPEND flags "-I${dir}")
  endforeach()
  foreach(other ${velk_layers})
    if(other STREQUAL layer)
      continue()
    endif()
    # A header of the other layer that stands on its own on this platform.
    file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${other}/*.h)
    list(FILTER headers EXCLUDE REGEX "_windows\\.h$|_posix\\.h$")
    list(SORT headers)
    list(GET headers 0 header)
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/layer_probe_${layer}_${other}.cc)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(REMOVE ${probe})
    list(FIND velk_layer_${layer}_reach ${other} below)
    math(EXPR checked "${checked} + 1")
    if(below GREATER_EQUAL 0 AND NOT result EQUAL 0)
      string(APPEND failures "${layer} cannot include ${header} of the layer below it:\n${err}\n")
    elseif(below LESS 0 AND result EQUAL 0)
      string(APPEND failures "${layer} can include ${header}, which is not below it\n")
    elseif(below LESS 0 AND NOT err MATCHES "${header}")
      string(APPEND failures "${layer} including ${header} failed for another reason:\n${err}\n")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no layer pair was checked (${LAYERS} lists: ${velk_layers})")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${checked} pairs of layers checked")
