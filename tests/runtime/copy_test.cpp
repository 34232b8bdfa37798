// Templates and deep copies with reference re-pointing.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace engine;

namespace {

// Each field stands for one way a copy may treat its data: re-point it, leave it, share it or take
// over its value.
struct Panel : ComponentOf<Panel> {
  ObjectHandle label;                  // inside the copied subtree
  ObjectHandle outside;                // outside it
  std::vector<Handle<Panel>> panels;   // including itself
  std::shared_ptr<int> sharedAsset;    // assets are shared, not copied
  int awakes = 0;
  bool sawLabelInAwake = false;
  void Awake() override {
    ++awakes;
    // Comparing the label's parent with this component's own transform tells the copies apart: a
    // label still pointing into the template would have the template's transform as its parent.
    sawLabelInAwake = label && label->transform().parent() == &transform();
  }
};

struct CopyTest : EngineTest {};

}  // namespace

TEST_F(CopyTest, CopiesRepointInnerReferencesAndKeepOuterOnes) {
  GameObject* world = GameObject::Create("world");
  GameObject* tmpl = GameObject::CreateTemplate("panel");
  GameObject* label = GameObject::Create("label", &tmpl->transform());
  label->SetTag("ui");
  tmpl->transform().SetLocalPosition({1, 2, 3});
  auto* p = tmpl->AddComponent<Panel>();
  p->label = label;
  p->outside = world;
  // Two entries, so that the test sees every element of the list re-pointed and not just the
  // first.
  p->panels = {p, p};
  p->sharedAsset = std::make_shared<int>(7);
  EXPECT_EQ(p->awakes, 0) << "templates are never called back";

  GameObject* copy = Instantiate(tmpl);
  auto* cp = copy->GetComponent<Panel>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(copy, tmpl);
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_TRUE(copy->activeInHierarchy());
  // The label was the template's only child, so its copy must be child 0 of the new object.
  EXPECT_EQ(cp->label.get(), copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(cp->label->tag(), "ui");
  EXPECT_EQ(cp->outside.get(), world);
  EXPECT_EQ(cp->panels[0].get(), cp);
  EXPECT_EQ(cp->panels[1].get(), cp);
  EXPECT_EQ(cp->sharedAsset.get(), p->sharedAsset.get());
  EXPECT_EQ(cp->awakes, 1);
  EXPECT_TRUE(cp->sawLabelInAwake) << "awake runs once the whole copy exists";
  EXPECT_EQ(copy->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(p->label.get(), label) << "the template is unchanged";

  // A handle copied outside a copy operation is not re-pointed.
  ObjectHandle plain = p->label;
  EXPECT_EQ(plain.get(), label);
}

TEST_F(CopyTest, InstantiateAtAPoseAndUnderAParent) {
  GameObject* tmpl = GameObject::CreateTemplate("car");
  GameObject::Create("pivot", &tmpl->transform())->SetTag("pivot");
  GameObject* holder = GameObject::Create("holder");
  // The holder stands unmoved at the origin, so the pose given here reads the same in world and in
  // local terms.
  GameObject* copy = Instantiate(tmpl, Vec3(5, 0, 5), EulerDegrees(0, 90, 0), &holder->transform());
  EXPECT_EQ(copy->transform().parent(), &holder->transform());
  EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3);
  // Two pivots carry the tag now, but lookups pass over templates and what hangs below them, so
  // the one found belongs to the copy.
  EXPECT_EQ(GameObject::FindWithTag("pivot")->transform().parent(), &copy->transform());
}

TEST_F(CopyTest, InactiveObjectsCopyInactive) {
  GameObject* tmpl = GameObject::CreateTemplate("t");
  GameObject* hidden = GameObject::Create("hidden", &tmpl->transform());
  hidden->SetActive(false);
  auto* p = hidden->AddComponent<Panel>();
  (void)p;
  GameObject* copy = Instantiate(tmpl);
  GameObject* hiddenCopy = copy->transform().GetChild(0)->gameObject();
  // The copy's root is active; the child is inactive by its own flag, which was copied along with
  // it, so its Awake waits until the flag is set below.
  EXPECT_FALSE(hiddenCopy->activeInHierarchy());
  EXPECT_EQ(hiddenCopy->GetComponent<Panel>()->awakes, 0);
  hiddenCopy->SetActive(true);
  EXPECT_EQ(hiddenCopy->GetComponent<Panel>()->awakes, 1);
}

TEST_F(CopyTest, CopyingALiveSceneObjectWorksToo) {
  GameObject* original = GameObject::Create("original");
  GameObject* child = GameObject::Create("child", &original->transform());
  original->AddComponent<Panel>()->label = child;
  GameObject* copy = Instantiate(original);
  EXPECT_EQ(copy->GetComponent<Panel>()->label.get(), copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(original->GetComponent<Panel>()->label.get(), child);
  // The original woke when the component was added, so its count was 1. The copy starts from that
  // 1 and its own Awake makes it 2, whereas a copy of a template starts from 0.
  EXPECT_EQ(copy->GetComponent<Panel>()->awakes, 2) << "the copy carries the original's data, then wakes once itself";
}
