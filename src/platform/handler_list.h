// A list of callbacks that any thread may change without locks: every change swaps in a new immutable
// list with compare-and-swap, and invoking walks a snapshot.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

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

  std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
  std::atomic<Token> nextToken_{0};
};

}  // namespace engine
