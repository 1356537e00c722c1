# Builds one Windows installer: lists the payload's files (InstallerPayload.cmake), removes the
# product's installers of other versions from the output folder (so the folder holds one per
# product) and runs makensis on <product>.nsi.
#   cmake -DMAKENSIS=<makensis> -DPRODUCT=<name> -DVERSION=<x.y.z> -DPAYLOAD_DIR=<folder>
#         -DLICENSE_FILE=<file> -DOUTPUT_DIR=<folder> -DWORK_DIR=<folder> -P BuildInstaller.cmake
foreach(variable MAKENSIS PRODUCT VERSION PAYLOAD_DIR LICENSE_FILE OUTPUT_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BuildInstaller.cmake needs -D${variable}=...")
  endif()
endforeach()

set(OUTPUT "${WORK_DIR}/${PRODUCT}-payload.nsh")
include(${CMAKE_CURRENT_LIST_DIR}/InstallerPayload.cmake)

set(setup "${OUTPUT_DIR}/${PRODUCT}-${VERSION}-win64-setup.exe")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(GLOB older "${OUTPUT_DIR}/${PRODUCT}-*-win64-setup.exe")
list(REMOVE_ITEM older "${setup}")
if(older)
  file(REMOVE ${older})
endif()

execute_process(
  COMMAND "${MAKENSIS}" -V2 -DVERSION=${VERSION} -DOUTFILE=${setup} -DPAYLOAD=${OUTPUT}
          -DLICENSE_FILE=${LICENSE_FILE} "${CMAKE_CURRENT_LIST_DIR}/${PRODUCT}.nsi"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${setup}")
  message(FATAL_ERROR "makensis could not build ${setup}")
endif()
message(STATUS "${PRODUCT} installer: ${setup}")
