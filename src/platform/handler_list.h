// Lists of callbacks through which a component announces a change to the components that follow
// it, so that it never includes them: HandlerList for the main thread, AtomicHandlerList for lists
// that any thread may change.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/atomic_shared_ptr.h"

namespace engine {

// What Add hands back; Remove takes it. 0 is never handed out.
using HandlerToken = unsigned long long;

// Main thread only. A follower adds its handler when it wakes and removes it by its token when it
// is destroyed; a handler may add or remove handlers while the list is invoked.
template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = HandlerToken;

  // Returns the token that removes this handler.
  Token Add(Handler handler) {
    entries_.push_back({++lastToken_, std::move(handler)});
    return lastToken_;
  }
  void Remove(Token token) {
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  // Calls every handler of the list as it stood when the call began.
  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

// A list of callbacks that any thread may change without locks: every change swaps in a new
// immutable list with compare-and-swap, and invoking walks a snapshot.
class AtomicHandlerList {
 public:
  using Handler = std::function<void()>;
  using Token = unsigned long long;

  // Returns the token that removes this handler.
  Token Add(Handler handler) {
    Token token = nextToken_.fetch_add(1) + 1;
    // Copied, not moved: a failed compare-and-swap runs the change again.
    Update([&](List& list) { list.push_back({token, handler}); });
    return token;
  }
  void Remove(Token token) {
    Update([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.token == token; }); });
  }
  void Clear() { list_.store(std::make_shared<const List>()); }

  // The list as it stands now, to clear later only if nothing changed meanwhile.
  class Version {
    friend class AtomicHandlerList;
    std::shared_ptr<const void> list_;
  };
  Version Current() const {
    Version v;
    v.list_ = list_.load();
    return v;
  }
  // Empties the list if no handler was added or removed (and no clear happened) since `seen`.
  bool ClearIfUnchanged(const Version& seen) {
    auto expected = std::static_pointer_cast<const List>(seen.list_);
    return list_.compare_exchange_strong(expected, std::make_shared<const List>());
  }
  size_t Count() const { return Snapshot()->size(); }
  bool Empty() const { return Count() == 0; }
  // Calls every handler of the list as it stood when the call began.
  void Invoke() const {
    auto snapshot = Snapshot();
    for (const Entry& e : *snapshot) e.handler();
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  using List = std::vector<Entry>;

  std::shared_ptr<const List> Snapshot() const {
    auto list = list_.load();
    return list ? list : std::make_shared<const List>();
  }
  template <class Change>
  void Update(Change change) {
    auto current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(current ? *current : List{});
      change(*next);
      if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
  }

  AtomicSharedPtr<const List> list_{std::make_shared<const List>()};
  std::atomic<Token> nextToken_{0};
};

}  // namespace engine
