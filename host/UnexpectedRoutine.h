// The routines of a served table that the plug-in has no business calling:
// the host fills every slot of its tables, as a shipping host does, and such
// a routine records a violation when it is called and answers as a refusing
// host would (zero, null or nothing).
#pragma once

#include <type_traits>

// Records "<name> called, which the plug-in never needs" with the current host.
void ReportUnexpectedRoutine(const char* name);

template <typename Routine>
struct UnexpectedRoutine;

template <typename Result, typename... Arguments>
struct UnexpectedRoutine<Result (*)(Arguments...)> {
  template <const char* Name>
  static Result Call(Arguments...) {
    ReportUnexpectedRoutine(Name);
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
};

// The routine `Table::routine` served as an unexpected one, named after it.
#define LUMIVANE_UNEXPECTED(Table, routine)                                   \
  ([] {                                                                       \
    static constexpr char name[] = #Table "." #routine;                       \
    return &UnexpectedRoutine<decltype(Table::routine)>::template Call<name>; \
  }())
