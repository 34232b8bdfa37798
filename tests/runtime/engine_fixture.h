// A fresh engine per test, stepped by hand, with a log capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine.h"
#include "runtime/headless_runner.h"

struct EngineTest : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0.02f};
  std::vector<std::string> logLines;
  engine::LogSink previousSink;

  void SetUp() override {
    // The sink captures this fixture, so TearDown must put the previous one back before the
    // fixture is gone. A derived fixture that overrides SetUp or TearDown has to call these too.
    previousSink = engine::log::SetSink([this](engine::LogLevel level, std::string_view line) {
      logLines.push_back(std::string(engine::log::LevelName(level)) + ": " + std::string(line));
    });
  }
  void TearDown() override { engine::log::SetSink(previousSink); }
};
