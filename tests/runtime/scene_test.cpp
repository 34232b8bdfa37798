// Build list, scene changes at the end of the frame, survival, background loads.
#include <gmock/gmock.h>

#include "app/scene_failure.h"
#include "engine_fixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Scene builders create Marker objects without seeing the fixture, so the events reach the test
// through this pointer. It is set from SetUp to TearDown and null otherwise.
std::vector<std::string>* g_events = nullptr;

// Turns lifecycle callbacks into text, label plus callback name, so that one ordered list shows
// both which object was called and when.
struct Marker : ComponentOf<Marker> {
  std::string label;
  explicit Marker(std::string l = "") : label(std::move(l)) {}
  void Awake() override {
    // Awake sees the whole scene: objects built after this one already exist.
    bool peerExists = GameObject::Find("second") != nullptr;
    // The lookup is by object name, so in Splash both markers report "+peer": splash1 finds the
    // later object, splash2 finds its own. In the other scenes nothing is named "second" and the
    // suffix is missing.
    Note(".Awake" + std::string(peerExists ? "+peer" : ""));
  }
  void OnEnable() override { Note(".OnEnable"); }
  void OnDestroy() override { Note(".OnDestroy"); }
  void Note(const std::string& what) {
    // With no list set the event is dropped, so a Marker destroyed during the base teardown writes
    // nothing.
    if (g_events) g_events->push_back(label + what);
  }
};

struct SceneTest : EngineTest {
  std::vector<std::string> events;
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
    // The position in this list is the build index: Splash 0, Loading 1, Broken 2, Keeper 3,
    // Throws 4. Tests load by these numbers and expect them in messages, so a new entry belongs at
    // the end. The optional third member is a check that returns the reason for refusing the
    // scene.
    SceneManager::SetBuildList({
        {"Splash", [] { GameObject::Create("first")->AddComponent<Marker>("splash1");
                        GameObject::Create("second")->AddComponent<Marker>("splash2"); }},
        {"Loading", [] { GameObject::Create("loading")->AddComponent<Marker>("loading"); }},
        {"Broken", [] { GameObject::Create("never"); }, [] { return std::string("level file is broken"); }},
        {"Keeper", [] {
           GameObject* kept = GameObject::Create("kept");
           kept->AddComponent<Marker>("kept");
           // Called while the builder is still running, before the object has had its Awake; the
           // mark must neither cost it that call nor be lost at the next scene change.
           DontDestroyOnLoad(kept);
         }},
        {"Throws", [] {
           // Created before the throw, so the build fails with one object already made.
           GameObject::Create("half");
           throw std::runtime_error("clip 'x' is a folder");
         }},
    });
  }
  void TearDown() override {
    // Must come before the base teardown, since the pointer refers to a member of this fixture.
    g_events = nullptr;
    EngineTest::TearDown();
  }
};

}  // namespace

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameWithAwakeInHierarchyOrder) {
  SceneManager::LoadScene(0);
  // The request alone changes nothing: the index stays -1, the value for no active scene, until
  // the frame has run.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
  runner.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  // Each object gets Awake and OnEnable together before the next object's turn, rather than all
  // Awakes first.
  EXPECT_THAT(events, ElementsAre("splash1.Awake+peer", "splash1.OnEnable", "splash2.Awake+peer", "splash2.OnEnable"));
}

TEST_F(SceneTest, ChangingSceneDestroysAllButSurvivors) {
  SceneManager::LoadScene("Splash");
  runner.Step();
  DontDestroyOnLoad(GameObject::Find("first"));
  // Drops the four events of loading Splash, so that the list below holds only the change of
  // scene.
  events.clear();
  SceneManager::LoadScene("Loading");
  runner.Step();
  // The old scene is torn down before the new one wakes. The survivor adds no line at all: it is
  // neither destroyed nor woken again.
  EXPECT_THAT(events, ElementsAre("splash2.OnDestroy", "loading.Awake", "loading.OnEnable"));
  EXPECT_NE(GameObject::Find("first"), nullptr) << "marked to survive";
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
}

TEST_F(SceneTest, AnObjectTheBuilderKeepsStartsWithItsSceneAndSurvivesTheNext) {
  SceneManager::LoadScene("Keeper");
  runner.Step();
  EXPECT_THAT(events, ElementsAre("kept.Awake", "kept.OnEnable"));
  SceneManager::LoadScene("Loading");
  runner.Step();
  EXPECT_NE(GameObject::Find("kept"), nullptr);
}

TEST_F(SceneTest, SceneLoadedListenersHearEachActivation) {
  std::vector<std::string> seen;
  // The lambda holds a reference to the local list, so the listener has to be removed before the
  // test returns.
  int token = SceneManager::AddSceneLoadedListener([&](const Scene& s) { seen.push_back(std::to_string(s.buildIndex) + " " + s.name); });
  SceneManager::LoadScene(0);
  runner.Step();
  SceneManager::LoadScene(1);
  runner.Step();
  SceneManager::RemoveSceneLoadedListener(token);
  // This third activation comes after the removal; a listener still attached would add a second "0
  // Splash".
  SceneManager::LoadScene(0);
  runner.Step();
  EXPECT_THAT(seen, ElementsAre("0 Splash", "1 Loading"));
}

TEST_F(SceneTest, RefusedSceneKeepsTheCurrentOneAndSaysWhy) {
  SceneManager::LoadScene(1);
  runner.Step();
  SceneManager::LoadScene("Broken");
  runner.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  EXPECT_NE(GameObject::Find("loading"), nullptr);
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("level file is broken"), std::string::npos);
}

// A scene that does not start, refused or half-built, is told to the listeners (a command ends its
// run with one line and exit 1 on it), or logged when nobody listens.
TEST_F(SceneTest, AFailedSceneIsReportedWithItsNameAndReason) {
  SceneManager::LoadScene("Throws");
  runner.Step();
  // Nobody listens here, so the failure goes to the log, and as exactly one line.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0], "error: scene 4 'Throws' failed to build: clip 'x' is a folder");

  logLines.clear();
  for (const char* scene : {"Broken", "Throws"}) {
    // A new watch for each scene, gone at the end of the pass, so the second failure is not mixed
    // with the first. Its text equals the log line without the "error: " prefix. Broken is "not
    // started" because its check refuses it, Throws "failed to build" because its builder threw.
    cli::SceneFailureWatch watch(engine);
    SceneManager::LoadScene(scene);
    runner.Step();
    EXPECT_EQ(watch.failure(), std::string(scene) == "Broken"
                                   ? "scene 2 'Broken' not started: level file is broken"
                                   : "scene 4 'Throws' failed to build: clip 'x' is a folder");
  }
  EXPECT_TRUE(engine.quitRequested()) << "the watch ends the run";
  EXPECT_TRUE(logLines.empty()) << "the listener reports it";
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  // The list ends at index 4, so 7 is out of range. Both bad requests fall in the same frame and
  // still give one error each.
  SceneManager::LoadScene(7);
  SceneManager::LoadScene("Nowhere");
  runner.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
  EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivation) {
  auto op = SceneManager::LoadSceneAsync(1);
  // Has to be set before the first frame runs, or the scene could activate as soon as it is ready.
  op->allowSceneActivation = false;
  runner.RunFor(0.5);
  // Progress halts at 0.9 while activation is held back; the rest is added only when the scene
  // becomes active, which then takes a single step.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
  op->allowSceneActivation = true;
  runner.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
}
