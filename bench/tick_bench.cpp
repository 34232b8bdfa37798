// One engine tick of a scene of 1,000 objects carrying 3 components each with an empty update, and
// how the tick grows from 1,000 to 100,000 such objects.
#include <benchmark/benchmark.h>

#include "runtime/engine.h"

namespace {

struct Empty : engine::ComponentOf<Empty> {
  void Update() override {}
};
struct EmptyB : engine::ComponentOf<EmptyB> {
  void Update() override {}
};
struct EmptyC : engine::ComponentOf<EmptyC> {
  void Update() override {}
};

void BM_TickThousandObjects(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject* o = engine::GameObject::Create("object");
    o->AddComponent<Empty>();
    o->AddComponent<EmptyB>();
    o->AddComponent<EmptyC>();
  }
  e.Tick(1.0f / 60.0f);  // starts
  for (auto _ : state) e.Tick(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_TickThousandObjects)->Unit(benchmark::kMicrosecond);

// The same with a hierarchy (ten roots of a hundred children), some hidden, and a few delays pending.
void BM_TickThousandObjectsWithHierarchyAndDelays(benchmark::State& state) {
  engine::Engine e;
  std::vector<Empty*> some;
  for (int r = 0; r < 10; ++r) {
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int i = 0; i < 100; ++i) {
      engine::GameObject* o = engine::GameObject::Create("child", &root->transform());
      some.push_back(o->AddComponent<Empty>());
      o->AddComponent<EmptyB>();
      o->AddComponent<EmptyC>();
      if (i % 10 == 0) o->SetActive(false);
    }
  }
  for (int i = 0; i < 20; ++i) some[size_t(i)]->Invoke("later", 1e6f, [] {});
  e.Tick(1.0f / 60.0f);
  for (auto _ : state) e.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_TickThousandObjectsWithHierarchyAndDelays)->Unit(benchmark::kMicrosecond);

// How a tick grows with the scene: N objects × 3 components with an empty update (the per-component
// cost should stay flat from 10,000 to 100,000 objects, where the components no longer fit in cache).
void BM_TickObjects(benchmark::State& state) {
  engine::Engine e;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = engine::GameObject::Create("object");
    o->AddComponent<Empty>();
    o->AddComponent<EmptyB>();
    o->AddComponent<EmptyC>();
  }
  e.Tick(1.0f / 60.0f);
  for (auto _ : state) e.Tick(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 3 * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(double(state.iterations()) * 3 * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
