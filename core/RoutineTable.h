// Routine tables that begin with a version and a count (the handle, resource,
// property and descriptor procedures). A host may hand over a table shorter
// than ours, so a routine is there only when its place falls within the
// table's count and the host filled it in; what lies past the count is not
// looked at.
#pragma once

#include <cstddef>

#include "interface/HostInterface.h"

// Where a table's routines begin and which field counts them.
template <typename Table>
struct RoutineTableLayout;

#define LUMIVANE_ROUTINE_TABLE(Table, count_field, first_routine)          \
  template <>                                                              \
  struct RoutineTableLayout<Table> {                                       \
    static constexpr size_t kFirst = offsetof(Table, first_routine);       \
    static int16_t Count(const Table& table) { return table.count_field; } \
  }

LUMIVANE_ROUTINE_TABLE(HandleProcs, numHandleProcs, newProc);
LUMIVANE_ROUTINE_TABLE(ResourceProcs, numResourceProcs, countProc);
LUMIVANE_ROUTINE_TABLE(PropertyProcs, numPropertyProcs, getPropertyProc);
LUMIVANE_ROUTINE_TABLE(ReadDescriptorProcs, numReadDescriptorProcs, openReadDescriptorProc);
LUMIVANE_ROUTINE_TABLE(WriteDescriptorProcs, numWriteDescriptorProcs, openWriteDescriptorProc);

#undef LUMIVANE_ROUTINE_TABLE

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

// The record's handle callbacks when they can lock and unlock, else null. A
// table too short to hold lockProc and unlockProc lacks them as much as one
// that leaves them null: either way the host takes or gives no profile.
inline const HandleProcs* LockingHandleProcs(const FormatRecord* record) {
  const HandleProcs* procs = record->handleProcs;
  return TableHasRoutine(procs, &HandleProcs::lockProc) &&
                 TableHasRoutine(procs, &HandleProcs::unlockProc)
             ? procs
             : nullptr;
}
