# SPDX-License-Identifier: GPL-3.0-or-later
# The page's shell for emscripten: web/shell.html with the page's scripts,
# each in a <script> of its own, in place of its line {{{ PAGE }}}.
#   cmake -DSHELL=shell.html -DSCRIPTS="a.js|b.js" -DOUTPUT=out.html -P page_shell.cmake
file(READ ${SHELL} shell)
string(FIND "${shell}" "{{{ PAGE }}}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SHELL} has no line {{{ PAGE }}} for the page's scripts")
endif()
string(REPLACE "|" ";" script_files "${SCRIPTS}")
set(scripts "")
foreach(script ${script_files})
  file(READ ${script} text)
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} must not hold </script")
  endif()
  string(APPEND scripts "<script>\n${text}</script>\n")
endforeach()
string(REPLACE "{{{ PAGE }}}\n" "${scripts}" shell "${shell}")
file(WRITE ${OUTPUT}.new "${shell}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
