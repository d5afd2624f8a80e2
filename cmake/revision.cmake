# The revision the programs were built from: 40 hexadecimal digits, zeros outside a checkout.
set(VB_REVISION "0000000000000000000000000000000000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE vb_git_head OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE vb_git_result ERROR_QUIET)
  if(vb_git_result EQUAL 0 AND vb_git_head MATCHES "^[0-9a-f]+$")
    string(LENGTH "${vb_git_head}" vb_git_length)
    if(vb_git_length EQUAL 40)
      set(VB_REVISION "${vb_git_head}")
    endif()
  endif()
endif()
# Reconfigure when HEAD moves so the revision stays current.
if(EXISTS ${PROJECT_SOURCE_DIR}/.git/HEAD)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.git/HEAD)
  file(READ ${PROJECT_SOURCE_DIR}/.git/HEAD vb_head_text)
  if(vb_head_text MATCHES "^ref: ([^\n]+)")
    if(EXISTS ${PROJECT_SOURCE_DIR}/.git/${CMAKE_MATCH_1})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.git/${CMAKE_MATCH_1})
    endif()
  endif()
endif()
