# SPDX-License-Identifier: GPL-3.0-or-later
# The build check of velk3img's three libraries (velk3img/CMakeLists.txt):
# a source of each includes velk3img's headers only from its own library or
# the ones below it (engine < decode < core < the program), so that the
# page can keep compiling the engine alone. A header belongs to the library
# of the source beside it; the header-only ones are named here. Run by
# ctest as
#   cmake -DLIBRARIES=<build>/layers/velk3img.cmake -DSOURCE_DIR=<velk3img> -P this
include(${LIBRARIES})  # sets velk3img_libraries (bottom up) and their sources
set(header_only_engine image.h language.h messages.h reduction/distance.h reduction/float_vector.h
    reduction/slot_minimum.h tv_shape.h)

set(rank 0)
foreach(library ${velk3img_libraries})
  foreach(source ${velk3img_${library}_sources})
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    string(REGEX REPLACE "\\.cc$" ".h" header ${relative})
    set(rank_of_${header} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(header ${header_only_engine})
  set(rank_of_${header} 0)
endforeach()

set(failures "")
set(checked 0)
set(rank 0)
foreach(library ${velk3img_libraries})
  foreach(source ${velk3img_${library}_sources})
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    string(REGEX REPLACE "\\.cc$" ".h" own_header ${relative})
    foreach(file ${source} ${SOURCE_DIR}/${own_header})
      if(NOT EXISTS ${file})
        continue()
      endif()
      file(STRINGS ${file} includes REGEX "^#include \"")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
        # The shared library's headers (firmware/, files/, ...) are not velk3img's.
        if(NOT EXISTS ${SOURCE_DIR}/${included})
          continue()
        endif()
        math(EXPR checked "${checked} + 1")
        if(NOT DEFINED rank_of_${included})
          string(APPEND failures "${relative} includes ${included}, which belongs to no library\n")
        elseif(rank_of_${included} GREATER rank)
          string(APPEND failures
            "${relative} (${library}) includes ${included}, of a library above it\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include was checked (${LIBRARIES} lists: ${velk3img_libraries})")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${checked} includes of velk3img's libraries checked")
