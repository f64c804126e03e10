// Routine tables that begin with a version and a count (the handle, resource,
// property and descriptor procedures). A host may hand over a table shorter
// than ours, so a routine is there only when its place falls within the
// table's count and the host filled it in; what lies past the count is not
// looked at.
#pragma once

#include <cstddef>

#include "common/HostInterface.h"

template <typename Table>
struct RoutineTableLayout;

template <>
struct RoutineTableLayout<HandleProcs> {
  static constexpr size_t kFirst = offsetof(HandleProcs, newProc);
  static int16_t Count(const HandleProcs& table) { return table.numHandleProcs; }
};

template <>
struct RoutineTableLayout<ResourceProcs> {
  static constexpr size_t kFirst = offsetof(ResourceProcs, countProc);
  static int16_t Count(const ResourceProcs& table) { return table.numResourceProcs; }
};

template <>
struct RoutineTableLayout<PropertyProcs> {
  static constexpr size_t kFirst = offsetof(PropertyProcs, getPropertyProc);
  static int16_t Count(const PropertyProcs& table) { return table.numPropertyProcs; }
};

template <>
struct RoutineTableLayout<ReadDescriptorProcs> {
  static constexpr size_t kFirst = offsetof(ReadDescriptorProcs, openReadDescriptorProc);
  static int16_t Count(const ReadDescriptorProcs& table) { return table.numReadDescriptorProcs; }
};

template <>
struct RoutineTableLayout<WriteDescriptorProcs> {
  static constexpr size_t kFirst = offsetof(WriteDescriptorProcs, openWriteDescriptorProc);
  static int16_t Count(const WriteDescriptorProcs& table) {
    return table.numWriteDescriptorProcs;
  }
};

// True when the table's count reaches `routine`: the table is long enough
// for it to be read, whether or not the host filled it in.
template <typename Table, typename Routine>
bool TableReaches(const Table& table, Routine Table::*routine) {
  const size_t offset = size_t(reinterpret_cast<const char*>(&(table.*routine)) -
                               reinterpret_cast<const char*>(&table));
  const size_t place = (offset - RoutineTableLayout<Table>::kFirst) / sizeof(void*);
  const int16_t count = RoutineTableLayout<Table>::Count(table);
  return count > 0 && place < size_t(count);
}

// True when the routine is within the count and not null.
template <typename Table, typename Routine>
bool TableHasRoutine(const Table* table, Routine Table::*routine) {
  return table != nullptr && TableReaches(*table, routine) && (table->*routine) != nullptr;
}
