# SPDX-License-Identifier: GPL-3.0-or-later
# Folders as layers. Each folder of src/ is one static library that links
# only the layers below it, and its headers are reachable only through it:
# the library's include path is a folder of the build that holds one link,
# named as the source folder, to that folder alone (as Bazel's virtual
# includes do). So "files/output_file.h" is found by velk3files and by what
# links it, and a file of a lower layer that names a higher one's header
# fails to compile.
#
#   velk_layer(FOLDER TARGET SOURCES file... [BELOW target...])
#
# Every layer is recorded (folder, target and the layers it links) for the
# build check in tests/layers/.
function(velk_layer folder target)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "SOURCES;BELOW")
  add_library(${target} STATIC ${layer_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${layer_BELOW} PRIVATE velk_flags)
  set_property(GLOBAL APPEND PROPERTY VELK_LAYERS ${folder})
  set_property(GLOBAL PROPERTY VELK_LAYER_TARGET_${folder} ${target})
  set_property(GLOBAL PROPERTY VELK_LAYER_FOLDER_${target} ${folder})
endfunction()
