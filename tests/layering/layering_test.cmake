# Runs one case of cases.cmake: a fresh copy of the fixture, the case's text added, configured
# and built; fails unless the outcome and its message are the case's.
macro(layering_case name outcome message file text)
  if("${name}" STREQUAL "${CASE}")
    set(case_outcome ${outcome})
    set(case_message "${message}")
    set(case_file ${file})
    set(case_text "${text}")
  endif()
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
if(NOT DEFINED case_outcome)
  message(FATAL_ERROR "no case named ${CASE}")
endif()

file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/ DESTINATION ${WORK}/source)
# The fixture's lists are named apart so that the project does not take them for its own.
file(GLOB_RECURSE lists ${WORK}/source/CMakeLists.fixture)
foreach(list_file ${lists})
  get_filename_component(folder ${list_file} DIRECTORY)
  file(RENAME ${list_file} ${folder}/CMakeLists.txt)
endforeach()
file(APPEND ${WORK}/source/${case_file} "${case_text}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DPython3_EXECUTABLE=${PYTHON}
          -DVB_PROJECT_CMAKE_DIR=${PROJECT_CMAKE_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --parallel 1
    RESULT_VARIABLE status OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
  string(APPEND output "${build_output}")
endif()
# Messages may be wrapped by CMake; the check reads them as one line.
string(REGEX REPLACE "[ \n]+" " " flat_output "${output}")
if(case_outcome STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: expected the fixture to build:\n${output}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "${CASE}: expected the build to fail, it built:\n${output}")
  endif()
  string(FIND "${flat_output}" "${case_message}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${CASE}: the build failed without saying \"${case_message}\":\n${output}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
