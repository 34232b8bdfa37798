// The main of every test binary that links the game. The subsystems share process-wide state
// (state/RunState.h); a test binary runs many tests, and engines, in one process, so that state
// goes back to its start values before each test and again after it, whatever the test's
// fixture does.
#include <gtest/gtest.h>

#include "state/RunState.h"

namespace {

class SharedRunStateReset : public ::testing::EmptyTestEventListener {
  // Before the fixture is made: its constructor and SetUp see the start values.
  void OnTestStart(const ::testing::TestInfo&) override { ResetSharedRunState(); }
  // After the fixture is gone: no handle into its engine outlives the test.
  void OnTestEnd(const ::testing::TestInfo&) override { ResetSharedRunState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SharedRunStateReset);
  return RUN_ALL_TESTS();
}
