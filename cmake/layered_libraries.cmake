# The layering of the libraries, made by the build. Each library names exactly the libraries it
# may include and link (vb_layer, in cmake/layering.cmake). From that one list the build makes
# each library's link dependencies and its include path: a folder of links, one per library it
# may use, so that an include of any other library is not found. Each object is then checked on
# the headers the compiler read (check_includes.py): "../" and "lib/../other/" reach past the
# links, and a library's detail/ folders are its own.
#
# Before inclusion, VB_LAYERED_ROOT names the folder that holds one folder per library.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The check runs once per object: the interpreter itself, not a version manager's script in
# front of it, which can take seconds to start.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
  OUTPUT_VARIABLE VB_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(VB_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/check_includes.py)

# Everything but a layered library (tests, benchmarks, fuzz targets, their support) sees every
# folder; a layered library sees its own links only.
add_library(vb_all_sources INTERFACE)
target_include_directories(vb_all_sources INTERFACE
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:VB_LAYER_FOLDER>>>:${VB_LAYERED_ROOT}>)

# vb_layer(<library> [FOLDER <folder>] [USES <library>...]): the libraries <library> may
# include and link, each declared before it, so the layering has no cycles. The folder is the
# library's name unless given.
function(vb_layer name)
  cmake_parse_arguments(ARG "" "FOLDER" "USES" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  get_property(layers GLOBAL PROPERTY VB_LAYERS)
  if(name IN_LIST layers)
    message(FATAL_ERROR "layering: ${name} is listed twice")
  endif()
  foreach(used ${ARG_USES})
    if(NOT used IN_LIST layers)
      message(FATAL_ERROR "layering: ${name} uses ${used}, which is not listed above it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VB_LAYERS ${name})
  set_property(GLOBAL PROPERTY VB_LAYER_USES_${name} ${ARG_USES})
  set_property(GLOBAL PROPERTY VB_LAYER_FOLDER_${name} ${ARG_FOLDER})
endfunction()

# vb_layers_cover_folders(): fails unless every folder under VB_LAYERED_ROOT is a library's.
function(vb_layers_cover_folders)
  get_property(layers GLOBAL PROPERTY VB_LAYERS)
  set(folders)
  foreach(layer ${layers})
    get_property(folder GLOBAL PROPERTY VB_LAYER_FOLDER_${layer})
    list(APPEND folders ${folder})
  endforeach()
  file(GLOB entries RELATIVE ${VB_LAYERED_ROOT} LIST_DIRECTORIES true CONFIGURE_DEPENDS ${VB_LAYERED_ROOT}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${VB_LAYERED_ROOT}/${entry} AND NOT entry IN_LIST folders)
      message(FATAL_ERROR "layering: ${VB_LAYERED_ROOT}/${entry} is the folder of no library in the layering list")
    endif()
  endforeach()
endfunction()

# vb_layered_target(<target> [AS <library>]): gives the library <target> the links, include
# path and include check of its row; with AS, a program of <library> gets the include path and
# check of that library's row (its links come with the library).
function(vb_layered_target target)
  cmake_parse_arguments(ARG "" "AS" "" ${ARGN})
  set(row ${target})
  if(ARG_AS)
    set(row ${ARG_AS})
  endif()
  get_property(layers GLOBAL PROPERTY VB_LAYERS)
  if(NOT row IN_LIST layers)
    message(FATAL_ERROR "layering: ${row} has no row in the layering list")
  endif()
  get_property(uses GLOBAL PROPERTY VB_LAYER_USES_${row})
  get_property(folder GLOBAL PROPERTY VB_LAYER_FOLDER_${row})
  set(view ${CMAKE_BINARY_DIR}/include_view/${row})
  set(allow_args)
  foreach(library ${row} ${uses})
    get_property(library_folder GLOBAL PROPERTY VB_LAYER_FOLDER_${library})
    list(APPEND allow_args --allow ${library_folder})
  endforeach()
  if(NOT ARG_AS)
    file(MAKE_DIRECTORY ${view})
    file(GLOB old_links LIST_DIRECTORIES true ${view}/*)
    foreach(link ${old_links})
      if(NOT IS_SYMLINK ${link})
        message(FATAL_ERROR "layering: ${link} is not a link; remove it")
      endif()
      file(REMOVE ${link})
    endforeach()
    foreach(library ${row} ${uses})
      get_property(library_folder GLOBAL PROPERTY VB_LAYER_FOLDER_${library})
      file(CREATE_LINK ${VB_LAYERED_ROOT}/${library_folder} ${view}/${library_folder} SYMBOLIC)
    endforeach()
    target_link_libraries(${target} PUBLIC vb_all_sources ${uses})
  endif()
  set(check ${VB_PYTHON} ${VB_CHECK_INCLUDES} --root ${VB_LAYERED_ROOT} --library ${row} ${allow_args} --)
  set(cxx_launcher ${check} ${CMAKE_CXX_COMPILER_LAUNCHER})
  set(c_launcher ${check} ${CMAKE_C_COMPILER_LAUNCHER})
  set_target_properties(${target} PROPERTIES VB_LAYER_FOLDER ${folder}
    CXX_COMPILER_LAUNCHER "${cxx_launcher}" C_COMPILER_LAUNCHER "${c_launcher}")
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# vb_check_layered_links(): fails unless each library links, of the project's libraries, only
# those its row allows (a link added beside vb_add_library, for instance).
function(vb_check_layered_links)
  get_property(layers GLOBAL PROPERTY VB_LAYERS)
  foreach(layer ${layers})
    if(NOT TARGET ${layer})
      continue()
    endif()
    get_property(uses GLOBAL PROPERTY VB_LAYER_USES_${layer})
    get_target_property(links ${layer} LINK_LIBRARIES)
    foreach(link ${links})
      if(link IN_LIST layers AND NOT link IN_LIST uses)
        message(FATAL_ERROR "layering: ${layer} links ${link}, which it may not use")
      endif()
    endforeach()
  endforeach()
endfunction()

# vb_folder_sources(<var> <pattern>): the files matching <pattern> in the calling folder and
# every folder below it, except folders that have a CMakeLists.txt of their own (another target).
function(vb_folder_sources var pattern)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# vb_add_library(<name>): one static library from the .cpp files of the calling folder and its
# sub-folders, linking the libraries of its row.
function(vb_add_library name)
  vb_folder_sources(sources "*.cpp")
  add_library(${name} STATIC ${sources})
  if(TARGET vb_options)
    target_link_libraries(${name} PUBLIC vb_options)
  endif()
  vb_layered_target(${name})
  set_property(GLOBAL APPEND PROPERTY VB_LIBRARIES ${name})
endfunction()
