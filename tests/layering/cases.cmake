# layering_case(<name> <builds|fails> <what the failure says> <file under the fixture> <text>):
# <text> is appended to <file> of a fresh copy of the fixture, which is then built.
layering_case(allowed_include builds "" src/side_b/reach.cpp [=[
#include "base/base.h"
#include <middle/middle.h>
int reach() { return base_value() + middle_value(); }
]=])
layering_case(quoted_include fails "side_a/side_a.h: No such file" src/side_b/reach.cpp [=[
#include "side_a/side_a.h"
]=])
layering_case(angle_include fails "side_a/side_a.h: No such file" src/side_b/reach.cpp [=[
#include <side_a/side_a.h>
]=])
layering_case(parent_folder_include fails "src/side_b/reach.cpp includes src/side_a/side_a.h" src/side_b/reach.cpp [=[
#include "../side_a/side_a.h"
]=])
layering_case(through_allowed_library fails "src/side_b/reach.cpp includes src/side_a/side_a.h" src/side_b/reach.cpp [=[
#include "base/../side_a/side_a.h"
]=])
layering_case(hpp_include fails "src/side_b/reach.cpp includes src/side_a/side_a.hpp" src/side_b/reach.cpp [=[
#include "../side_a/side_a.hpp"
]=])
layering_case(inl_include fails "src/side_b/reach.cpp includes src/side_a/side_a.inl" src/side_b/reach.cpp [=[
#include <middle/../side_a/side_a.inl>
]=])
layering_case(detail_include fails "src/side_b/reach.cpp includes src/base/detail/helper.h, private to base" src/side_b/reach.cpp [=[
#include "base/detail/helper.h"
]=])
layering_case(angle_detail_include fails "src/side_b/reach.cpp includes src/base/detail/helper.h, private to base" src/side_b/reach.cpp [=[
#include <base/detail/helper.h>
]=])
layering_case(sibling_link fails "side_b links side_a, which it may not use" src/side_b/CMakeLists.txt [=[
target_link_libraries(side_b PUBLIC side_a)
]=])
layering_case(folder_of_no_library fails "src/stray is the folder of no library" src/stray/stray.h [=[
#pragma once
]=])
