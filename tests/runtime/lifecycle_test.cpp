// Hook order, activity, enabling, destroy and handles.
#include <gmock/gmock.h>

#include "engine_fixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Recorders are made inside AddComponent and know nothing of the fixture, so they reach its list
// through this pointer. While it is null, Note drops the call.
std::vector<std::string>* g_calls = nullptr;

// Writes each hook it receives as "label.Hook" into the shared list, so that one sequence shows
// the order across several components.
struct Recorder : ComponentOf<Recorder> {
  std::string label;
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  void Note(const char* hook) {
    if (g_calls) g_calls->push_back(label + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
};

struct LifecycleTest : EngineTest {
  std::vector<std::string> calls;
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  void TearDown() override {
    // The list is a member of this class and is destroyed before the engine in the base class.
    // Hooks that run while the engine shuts down must find null here, not a list that no longer
    // exists.
    g_calls = nullptr;
    EngineTest::TearDown();
  }
};

}  // namespace

TEST_F(LifecycleTest, FrameOrderFromCreationToDestroy) {
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Recorder>("a");
  EXPECT_THAT(calls, ElementsAre("a.Awake", "a.OnEnable"));
  calls.clear();

  // The step equals the runner's fixed step of 0.02 s, so each frame has one fixed update and the
  // expected lists are exact.
  runner.Step(0.02f);  // exactly one fixed step
  EXPECT_THAT(calls, ElementsAre("a.Start", "a.Update", "a.LateUpdate"))
      << "fixed-update runs before start in the frame, so a new component first fixed-updates next frame";
  calls.clear();

  runner.Step(0.02f);
  EXPECT_THAT(calls, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
  calls.clear();

  Destroy(o);
  EXPECT_TRUE(calls.empty()) << "destroy is deferred to the end of the frame";
  runner.Step(0.02f);
  // An object marked for destroying still gets its whole last frame; OnDisable and then OnDestroy
  // follow after LateUpdate.
  EXPECT_THAT(calls, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(LifecycleTest, HidingAndShowingRunsDisableAndEnableThroughTheSubtree) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  parent->AddComponent<Recorder>("p");
  child->AddComponent<Recorder>("c");
  calls.clear();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // The parent's components are called before the child's, both when hiding and when showing. The
  // child keeps its own active flag and is inactive only through its parent.
  EXPECT_THAT(calls, ElementsAre("p.OnDisable", "c.OnDisable"));
  calls.clear();

  runner.Step(0.02f);
  EXPECT_TRUE(calls.empty()) << "inactive objects are not called back, and have not started";

  parent->SetActive(true);
  EXPECT_THAT(calls, ElementsAre("p.OnEnable", "c.OnEnable"));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  GameObject* o = GameObject::Create("o");
  o->SetActive(false);
  // Adding a component to an inactive object calls no hook at all, not even Awake. Both Awake and
  // OnEnable come from the SetActive call below.
  auto* r = o->AddComponent<Recorder>("x");
  EXPECT_TRUE(calls.empty());
  runner.Step(0.02f);
  EXPECT_TRUE(calls.empty());
  o->SetActive(true);
  EXPECT_THAT(calls, ElementsAre("x.Awake", "x.OnEnable"));
  calls.clear();
  r->SetEnabled(false);
  r->SetEnabled(true);
  EXPECT_THAT(calls, ElementsAre("x.OnDisable", "x.OnEnable")) << "awake runs once only";
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledOrUpdated) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>("x");
  calls.clear();
  // Switching off before the first frame holds Start back, while Awake has already run when the
  // component was added.
  r->SetEnabled(false);
  runner.Step(0.02f);
  EXPECT_THAT(calls, ElementsAre("x.OnDisable"));
  calls.clear();
  r->SetEnabled(true);
  runner.Step(0.02f);
  EXPECT_THAT(calls, ElementsAre("x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"))
      << "start waits for the first tick in which the component is enabled";
}

TEST_F(LifecycleTest, PauseAndFocusReachEveryEnabledComponentAtTheNextTick) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  GameObject* hidden = GameObject::Create("b");
  hidden->AddComponent<Recorder>("b");
  hidden->SetActive(false);
  runner.Step(0.02f);
  calls.clear();
  engine.QueueApplicationFocus(false);
  engine.QueueApplicationPause(true);
  EXPECT_TRUE(calls.empty());
  runner.Step(0.02f);
  // Events are queued and delivered at the start of the next frame, in the order they were queued.
  // Only the first two calls are compared, as the frame's usual hooks come after them.
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 2), ElementsAre("a.Focus(false)", "a.Pause(true)"));
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestroyAndSlotReuseDoesNotRevive) {
  GameObject* o = GameObject::Create("o");
  Recorder* r = o->AddComponent<Recorder>();
  ObjectHandle oh = o;
  Handle<Recorder> rh = r;
  Handle<Transform> th = &o->transform();
  Destroy(o);
  // Destroy only marks the object, so its handles stay valid for the rest of the frame;
  // isDestroying is the way to tell that it is on its way out.
  EXPECT_EQ(oh.get(), o) << "still there until the end of the frame";
  EXPECT_TRUE(o->isDestroying());
  runner.Step(0.02f);
  EXPECT_EQ(oh.get(), nullptr);
  EXPECT_EQ(rh.get(), nullptr);
  EXPECT_EQ(th.get(), nullptr);
  EXPECT_FALSE(oh);

  // New objects reuse the freed slots with a new generation: old handles stay dead.
  GameObject* again = GameObject::Create("again");
  // A new object and a new recorder are made so that both freed slots can be taken again. A handle
  // that compared the slot alone would now point to the newcomer.
  again->AddComponent<Recorder>();
  EXPECT_EQ(oh.get(), nullptr);
  EXPECT_EQ(rh.get(), nullptr);
  EXPECT_EQ(engine.LiveObjectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject* o = GameObject::Create("o");
  auto* a = o->AddComponent<Recorder>("a");
  o->AddComponent<Recorder>("b");
  calls.clear();
  Destroy(a);
  runner.Step(0.02f);
  // The destroyed component still starts and updates in this frame. Each phase goes through all
  // components before the next begins, so both starts come before either update.
  EXPECT_THAT(calls, ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                                 "a.OnDestroy"));
  EXPECT_EQ(o->GetComponent<Recorder>()->label, "b");
}

namespace {
struct Wheel : Component {
  int size = 15;
};
// The second argument of ComponentOf names the base, so a FrontWheel can also be looked up as a
// Wheel.
struct FrontWheel : ComponentOf<FrontWheel, Wheel> {};
struct Tagged {  // a second base: its part lies away from the component's own address
  virtual ~Tagged() = default;
  int mark = 7;
};
struct TaggedWheel : ComponentOf<TaggedWheel, Wheel>, Tagged {};
}  // namespace

TEST_F(LifecycleTest, LookupsFindTheClassItsBasesAndNothingElseEveryTime) {
  GameObject* car = GameObject::Create("car");
  auto* recorder = car->AddComponent<Recorder>("r");
  auto* front = car->AddComponent<FrontWheel>();
  auto* tagged = car->AddComponent<TaggedWheel>();
  GameObject* bare = GameObject::Create("bare");
  bare->AddComponent<Recorder>("bare");
  for (int round = 0; round < 3; ++round) {  // the answers do not change once remembered
    EXPECT_EQ(car->GetComponent<Recorder>(), recorder);
    // Two components match Wheel, the front one and the tagged one; the lookup gives the one that
    // was added first.
    EXPECT_EQ(car->GetComponent<Wheel>(), front);
    EXPECT_EQ(car->GetComponent<const FrontWheel>(), front);
    EXPECT_EQ(car->GetComponent<TaggedWheel>(), tagged);
    Tagged* mark = car->GetComponent<Tagged>();
    // The cast shifts the pointer to the Tagged part of the object. The lookup must make the same
    // shift, or reading `mark` below would look at the wrong memory.
    ASSERT_EQ(mark, static_cast<Tagged*>(tagged));
    EXPECT_EQ(mark->mark, 7);
    EXPECT_EQ(car->GetComponents<Wheel>().size(), 2u);
    // The recorder and the two wheels make three: the object's transform is not listed among its
    // components.
    EXPECT_EQ(car->GetComponents<Component>().size(), 3u);
    // The same types were just found on the car. An answer remembered for the car must not be
    // given for an object that has only a Recorder.
    EXPECT_EQ(bare->GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(bare->GetComponent<Tagged>(), nullptr);
  }
}

TEST_F(LifecycleTest, ChildrenAreOrderedAndSiblingIndexMoves) {
  GameObject* root = GameObject::Create("root");
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n, &root->transform());
  Transform& t = root->transform();
  ASSERT_EQ(t.childCount(), 3);
  // Moving c to the front pushes the others back by one: a, b, c becomes c, a, b, so b ends at
  // index 2.
  t.GetChild(2)->SetSiblingIndex(0);
  EXPECT_EQ(t.GetChild(0)->gameObject()->name(), "c");
  EXPECT_EQ(t.GetChild(1)->gameObject()->name(), "a");
  EXPECT_EQ(t.Find("b")->GetSiblingIndex(), 2);
  // Taking c away from the parent closes the gap, and a moves up to index 0.
  t.GetChild(0)->SetParent(nullptr);
  EXPECT_EQ(t.childCount(), 2);
  EXPECT_EQ(t.GetChild(0)->gameObject()->name(), "a");
}

TEST_F(LifecycleTest, WorldPoseFollowsParentsAndReparentingKeepsIt) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(EulerDegrees(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 12, 1e-4);  // +Z rotated 90° about Y is +X, doubled by the scale
  EXPECT_NEAR(p.z, 0, 1e-4);
  // The version is read after the position, so the rise checked below comes from moving the parent
  // and not from the first reading of the pose.
  auto version = child->transform().poseVersion();
  parent->transform().SetLocalPosition({0, 0, 0});
  EXPECT_GT(child->transform().poseVersion(), version) << "moving a parent changes its children's pose";

  Vec3 before = child->transform().position();
  child->transform().SetParent(nullptr);
  Vec3 after = child->transform().position();
  EXPECT_NEAR(glm::distance(before, after), 0, 1e-4);
  // The child's own scale was 1 under a parent scaled by 2. To look the same without the parent it
  // must take the 2 into its local scale.
  EXPECT_NEAR(child->transform().localScale().x, 2, 1e-4);
}

TEST_F(LifecycleTest, FindsByNameTagAndTypeAmongLoadedActiveObjects) {
  GameObject* a = GameObject::Create("car");
  a->SetTag("Player");
  GameObject* b = GameObject::Create("prop");
  b->SetTag("crash");
  b->AddComponent<Recorder>("prop");
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetTag("crash");
  hidden->SetActive(false);
  GameObject* tmpl = GameObject::CreateTemplate("template");
  tmpl->SetTag("crash");

  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  // Three objects carry this tag: the active prop, the hidden object and the template. Only the
  // first counts.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("crash").size(), 1u) << "inactive objects and templates are not found";
  EXPECT_EQ(GameObject::Find("prop"), b);
  EXPECT_EQ(GameObject::Find("template"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>()->label, "prop");
  EXPECT_EQ(FindObjectOfType<Recorder>(true)->label, "prop");
  EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(LifecycleTest, ExceptionsInHooksAreLoggedAndTheFrameGoesOn) {
  struct Thrower : ComponentOf<Thrower> {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // The throwing component is added first, so the recorder's update comes after the exception and
  // shows that the walk went on.
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>("r");
  calls.clear();
  runner.Step(0.02f);
  EXPECT_THAT(calls, ElementsAre("r.Start", "r.Update", "r.LateUpdate"));
  // One frame with one throwing hook gives one line; the recorder adds none.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("Update failed: boom"), std::string::npos) << logLines[0];
}

// A plain test without the fixture, because it needs two engines one after the other. The inner
// block destroys the first before the second is built.
TEST(HandlesAcrossEngines, AHandleFromAnEarlierEngineReadsNullInTheNext) {
  ObjectHandle stale;
  {
    Engine first;
    stale = GameObject::Create("first");
  }
  Engine second;
  GameObject* other = GameObject::Create("second");
  EXPECT_EQ(stale.get(), nullptr) << "the same slot, but another generation";
  // A fresh handle to the second object works, so the null above comes from the stale handle and
  // not from the engine.
  EXPECT_NE(ObjectHandle(other).get(), nullptr);
}

namespace {
// On its first update: switches off the next recorder and adds a recorder to its own object.
struct Meddler : ComponentOf<Meddler> {
  Recorder* victim = nullptr;
  bool done = false;
  void Update() override {
    // `exchange` sets the flag and returns its old value, so the first update goes on and later
    // ones return here. Without it each frame would add another recorder and switch the victim off
    // again.
    if (std::exchange(done, true)) return;
    victim->SetEnabled(false);
    gameObject()->AddComponent<Recorder>("late");
  }
};
}  // namespace

TEST_F(LifecycleTest, ChangesMadeByAnUpdateCountInTheSameWalk) {
  GameObject* o = GameObject::Create("o");
  auto* meddler = o->AddComponent<Meddler>();
  // The victim is made after the meddler, so its turn in the update walk is still to come when the
  // meddler switches it off.
  meddler->victim = GameObject::Create("v")->AddComponent<Recorder>("victim");
  runner.Step(0.02f);
  // Starts run before updates, so the victim has started by the time it is switched off, but it
  // gets neither Update nor LateUpdate. The late recorder wakes at once, because its object is
  // active.
  EXPECT_THAT(calls, ElementsAre("victim.Awake", "victim.OnEnable", "victim.Start", "victim.OnDisable", "late.Awake",
                                 "late.OnEnable"))
      << "the switched-off one is not updated, the new one waits for its start";
  calls.clear();
  // Enabling again brings OnEnable but no second Start. The victim also keeps its place before the
  // late recorder, although it was enabled last: the walk follows the order in which the
  // components were added.
  meddler->victim->SetEnabled(true);
  runner.Step(0.02f);
  // Fixed steps come before starts: the new one's first fixed update is the next frame's.
  EXPECT_THAT(calls, ElementsAre("victim.OnEnable", "victim.FixedUpdate", "late.Start", "victim.Update", "late.Update",
                                 "victim.LateUpdate", "late.LateUpdate"));
}
