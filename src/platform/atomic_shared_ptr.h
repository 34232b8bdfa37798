// An atomic shared pointer: load, store and compare-and-swap of a std::shared_ptr from any thread.
// It is std::atomic<std::shared_ptr<T>> where the standard library has that (C++20), and the
// library's atomic shared_ptr functions otherwise (the browser build's libc++ 13 has only those).
#pragma once

#include <atomic>
#include <memory>

namespace engine {

#if defined(__cpp_lib_atomic_shared_ptr)

template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;

#else

template <class T>
class AtomicSharedPtr {
 public:
  AtomicSharedPtr() = default;
  AtomicSharedPtr(std::shared_ptr<T> value) : value_(std::move(value)) {}
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const { return std::atomic_load(&value_); }
  void store(std::shared_ptr<T> value) { std::atomic_store(&value_, std::move(value)); }
  std::shared_ptr<T> exchange(std::shared_ptr<T> value) { return std::atomic_exchange(&value_, std::move(value)); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
  }
  bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_strong(&value_, &expected, std::move(desired));
  }

 private:
  std::shared_ptr<T> value_;
};

#endif

}  // namespace engine
