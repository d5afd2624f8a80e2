# Compile options shared by every target of the project.
add_library(vb_options INTERFACE)
target_compile_options(vb_options INTERFACE
  -Wall -Wextra
  # The world must be deterministic: no contraction of a*b+c into fused operations.
  -ffp-contract=off
  $<$<BOOL:${VB_WERROR}>:-Werror>)

# The instrumented builds keep line tables only: enough for every sanitizer report and a
# backtrace, and a fraction of the disk that full debug information takes in each test program.
if(VB_SANITIZE OR VB_TSAN OR VB_FUZZ)
  add_compile_options(-g1)
endif()
if(VB_SANITIZE)
  set(vb_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${vb_san_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
if(VB_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)

# The libraries under src/ and their layering; vb_folder_sources and vb_add_library.
set(VB_LAYERED_ROOT ${PROJECT_SOURCE_DIR}/src)
include(${CMAKE_CURRENT_LIST_DIR}/layered_libraries.cmake)
target_link_libraries(vb_options INTERFACE vb_all_sources)
include(${CMAKE_CURRENT_LIST_DIR}/layering.cmake)

# vb_add_subfolders(): adds every folder below the calling one that has a CMakeLists.txt, so
# that a new subsystem needs no edit here. Those folders add no sub-folders of their own.
function(vb_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    if(NOT folder IN_LIST ARG_EXCLUDE)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# vb_add_test_folder(<name> LIBS <lib>...): one test program from the *_test.cpp files of the
# calling folder and its sub-folders, each test registered with CTest under the label <name>.
# The folder's own headers are included by name from any sub-folder.
function(vb_add_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  vb_folder_sources(sources "*_test.cpp")
  list(FILTER sources EXCLUDE REGEX "_thread_test\\.cpp$")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${name}
    DISCOVERY_TIMEOUT 60)
endfunction()

# vb_add_thread_test(<name> SOURCES <file>... LIBS <lib>...): a test program for code that runs
# on several threads; labelled "threads" so CI also runs it under ThreadSanitizer.
function(vb_add_thread_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS threads
    DISCOVERY_TIMEOUT 60)
endfunction()

if(VB_FUZZ)
  # Instrument every library for coverage; the fuzz targets add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
