# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows .zip holds beside the programs and the page (the top
# CMakeLists.txt includes this in the Windows build): ПРОЧТИ.txt and
# README.txt (how to start each program), ВЕРСИИ.txt (the libraries inside
# the programs, as scripts/build-windows-deps.sh built and recorded them in
# deps/versions), the READMEs with every local file they link, at the same
# relative path so that the links work, the changelog and the licence.
# The .txt files are UTF-8 with a byte order mark and CR LF line ends, as
# Notepad of any Windows version reads them right.
set(velk_zip_texts ${CMAKE_BINARY_DIR}/zip)
string(ASCII 239 187 191 velk_utf8_bom)

# velk_windows_text(TEXT NAME): writes TEXT as zip/NAME and installs it.
function(velk_windows_text text name)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  # Written only when it changes, as any configured file.
  file(WRITE ${velk_zip_texts}/${name}.new "${velk_utf8_bom}${text}")
  file(COPY_FILE ${velk_zip_texts}/${name}.new ${velk_zip_texts}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${velk_zip_texts}/${name}.new)
  install(FILES ${velk_zip_texts}/${name} DESTINATION .)
endfunction()

foreach(name ПРОЧТИ.txt README.txt)
  set(source ${PROJECT_SOURCE_DIR}/packaging/windows/${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  velk_windows_text("${text}" ${name})
endforeach()

set(velk_versions ${CMAKE_BINARY_DIR}/deps/versions)
if(EXISTS ${velk_versions})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velk_versions})
  file(READ ${velk_versions} versions)
  velk_windows_text("Библиотеки внутри velk3ris.exe и velk3img.exe: исходный пакет Debian,
его версия, в какой программе (both — в обеих) и что это.
Libraries inside velk3ris.exe and velk3img.exe: the Debian source package,
its version, which program has it (both: the two) and what it is.

${versions}" ВЕРСИИ.txt)
else()
  message(WARNING "${velk_versions} is missing (scripts/build-windows-deps.sh writes it): "
    "the .zip gets no ВЕРСИИ.txt")
endif()

# The READMEs and what they link: [text](path) and ![alt](path "title"),
# without #anchors; addresses (with "://", mailto:) are not files.
set(velk_zip_documents README.md README.ru.md CHANGELOG.md COPYING)
foreach(readme README.md README.ru.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${readme})
  file(READ ${PROJECT_SOURCE_DIR}/${readme} text)
  string(REGEX MATCHALL "\\]\\([^)\n]+\\)" links "${text}")
  # A "]" would keep CMake from splitting the list at the ";" after it.
  string(REPLACE "](" "(" links "${links}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\(<?([^ >#)]*).*$" "\\1" target "${link}")
    if(target STREQUAL "" OR target MATCHES "://|^mailto:")
      continue()
    endif()
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${target} OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${target})
      message(WARNING "${readme} links ${target}, which is no file of the tree: not in the .zip")
      continue()
    endif()
    list(APPEND velk_zip_documents ${target})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES velk_zip_documents)
foreach(document ${velk_zip_documents})
  get_filename_component(folder ${document} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION ./${folder})
endforeach()
