// The process-wide variables that the subsystems share start with fixed values when the process
// starts and are never saved. Tests that run several engines in one process put them back between
// engines, since a handle kept from an earlier engine could name an object of the next one.
//
// Each owner registers its shared statics itself, in its own source beside their definitions:
//
//   bool Settings::isLeft = true;
//   bool Settings::isRight = false;
//   namespace { const RunStateReset kSettingsReset(Settings::isLeft, Settings::isRight); }
//
// The registration is named after its owner: the sanitizer builds compile a library's sources in
// batches, where the unnamed namespaces of several sources are one.
//
// A shared static is defined in its owner's source (never `static inline` in the header), so the
// program that uses it always links the registration too. `tools/check_layers`, which the test
// suite runs, names any shared static of the game folders that no registration lists.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

class RunStateReset {
 public:
  // Registers each variable for ResetSharedRunState: a list (anything with Clear()) is emptied, a
  // handle or pointer goes back to null, a plain value back to the value it holds now (registration
  // runs during static initialisation, so that is its start value).
  template <class... Shared>
  explicit RunStateReset(Shared&... shared) {
    (Register(shared), ...);
  }

 private:
  template <class T>
  static void Register(T& shared) {
    if constexpr (requires { shared.Clear(); }) {
      Add([&shared] { shared.Clear(); });
    } else if constexpr (requires { shared = nullptr; }) {
      Add([&shared] { shared = nullptr; });
    } else {
      static_assert(std::is_trivially_copyable_v<T>, "a shared static is a list, a handle or a plain value");
      Add([&shared, start = shared] { shared = start; });
    }
  }
  static void Add(std::function<void()> reset);
};

// Every registered shared variable and recorded controller back to its start value.
void ResetSharedRunState();
