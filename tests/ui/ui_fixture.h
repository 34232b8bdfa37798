// A fresh engine with an interface system on a 1920×1080 screen (canvas units are pixels), and
// pointer helpers in drawable pixels.
#pragma once

#include "platform/screen.h"
#include "platform/ui_build.h"
#include "runtime/engine_fixture.h"
#include "runtime/ui_system.h"

struct UiTest : EngineTest {
  engine::UiSystem ui;
  engine::Canvas* canvas = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1920, 1080);
    canvas = engine::ui::CreateCanvas("Canvas");
  }
  void TearDown() override {
    engine::Screen::SetSize(1280, 720);
    EngineTest::TearDown();
  }

  engine::Transform& root() { return canvas->transform(); }

  engine::PointerCapture Down(engine::Vec2 at, int id = 0) { return Send(id, engine::PointerPhase::Down, at); }
  engine::PointerCapture Move(engine::Vec2 at, int id = 0) { return Send(id, engine::PointerPhase::Move, at); }
  engine::PointerCapture Up(engine::Vec2 at, int id = 0) { return Send(id, engine::PointerPhase::Up, at); }
  engine::PointerCapture Send(int id, engine::PointerPhase phase, engine::Vec2 at) {
    return ui.HandlePointer({id, phase, at, {0, 0}});
  }
  // The centre of an element on screen.
  static engine::Vec2 CentreOf(const engine::Component* c) {
    return c->GetComponent<engine::RectTransform>()->ScreenRect().center();
  }
};
