#pragma once

#include <concepts>
#include <type_traits>

namespace vb {

// Each world-state record has a `visit_fields(record, visit)` beside it that hands `visit` its
// members in declaration order: the walks over every member (the checks of a loaded game, the
// tests' hash) read them from there. The save file keeps its own orders. A visitor takes the
// record const or not, so one list serves the walks that read and those that write.
template <class T, class Record>
concept FieldsOf = std::same_as<std::remove_const_t<T>, Record>;

// Records with a field visitor.
template <class T>
concept VisitableRecord = requires(T& record) { visit_fields(record, [](const auto&) {}); };

}  // namespace vb
