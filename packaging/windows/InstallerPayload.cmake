# Writes the NSIS macros that install and remove one folder's files, listed one by one when the
# installer is built, so the uninstaller deletes exactly what was installed and never a folder
# with whatever a user may have put into it since.
#   include() it with PAYLOAD_DIR and OUTPUT (the .nsh file to write) set
# The file defines
#   !insertmacro InstallPayload <destination>    every file of the folder, below <destination>
#   !insertmacro UninstallPayload <destination>  those files, then their folders while empty
#   PAYLOAD_SIZE_KB                               the files' size in KiB, rounded up
foreach(variable PAYLOAD_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "InstallerPayload.cmake needs ${variable}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PAYLOAD_DIR}")
  message(FATAL_ERROR "${PAYLOAD_DIR} is not a folder: build the program first")
endif()

file(GLOB_RECURSE files RELATIVE "${PAYLOAD_DIR}" "${PAYLOAD_DIR}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${PAYLOAD_DIR}" "${PAYLOAD_DIR}/*")
set(folders ${entries})
if(files)
  list(REMOVE_ITEM folders ${files})
endif()
list(SORT files)
list(SORT folders)
if(NOT files)
  message(FATAL_ERROR "${PAYLOAD_DIR} holds no files")
endif()

# NSIS reads "$" as the start of a variable; a path takes it as "$$".
function(nsis_text out text)
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(windows_relative out path)
  if(path STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  else()
    string(REPLACE "/" "\\" path "${path}")
    nsis_text(path "${path}")
    set(${out} "\\${path}" PARENT_SCOPE)
  endif()
endfunction()

set(install "")
set(uninstall "")
# Folders first, so that one left empty in the payload is installed too.
foreach(folder IN LISTS folders)
  windows_relative(target "${folder}")
  string(APPEND install "  CreateDirectory \"\${root}${target}\"\n")
endforeach()
set(bytes 0)
set(current_folder "-")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  if(NOT folder STREQUAL current_folder)
    windows_relative(destination "${folder}")
    string(APPEND install "  SetOutPath \"\${root}${destination}\"\n")
    set(current_folder "${folder}")
  endif()
  nsis_text(source "${PAYLOAD_DIR}/${file}")
  string(APPEND install "  File \"${source}\"\n")
  windows_relative(target "${file}")
  string(APPEND uninstall "  Delete \"\${root}${target}\"\n")
  file(SIZE "${PAYLOAD_DIR}/${file}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
# Deepest folders first; RMDir without /r removes a folder only when it is empty.
list(REVERSE folders)
foreach(folder IN LISTS folders)
  windows_relative(target "${folder}")
  string(APPEND uninstall "  RMDir \"\${root}${target}\"\n")
endforeach()
string(APPEND uninstall "  RMDir \"\${root}\"\n")
math(EXPR kib "(${bytes} + 1023) / 1024")

file(WRITE "${OUTPUT}.new"
  "; Written by InstallerPayload.cmake from ${PAYLOAD_DIR}\n"
  "!define PAYLOAD_SIZE_KB ${kib}\n"
  "!macro InstallPayload root\n${install}!macroend\n"
  "!macro UninstallPayload root\n${uninstall}!macroend\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
