// The analytics settings asset "GlobalSO": the shipped file, defaults, and bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "state/GlobalSettingsAsset.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;

// Loads the settings asset by name and from files written to a temporary folder, then compares the
// fields and the number of logged errors. A file that exists but cannot be used still yields an
// object holding the defaults, while a missing asset yields nothing.
TEST(GlobalSettingsAsset, ShippedAssetLoadsByName) {
  LogCapture log;
  auto settings = GlobalSettingsAsset::Load("GlobalSO");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->engineGlobalActive);
  EXPECT_TRUE(settings->firebaseGlobalActive);
  EXPECT_EQ(settings->firebaseEventParametersLimit, 25);
  EXPECT_EQ(settings->engineEventParametersLimit, 10);
  EXPECT_TRUE(log.Errors().empty());
}

TEST(GlobalSettingsAsset, FieldsTheFileLeavesOutKeepTheirDefaults) {
  TempDir dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadFile reads it. The unknown key "other" does not stop the load.
  std::ofstream(dir / "s.json") << R"({"engineGlobalActive": true, "engineEventParametersLimit": 3, "other": "x"})";
  auto settings = GlobalSettingsAsset::LoadFile(dir / "s.json");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->engineGlobalActive);
  EXPECT_FALSE(settings->firebaseGlobalActive);
  EXPECT_EQ(settings->engineEventParametersLimit, 3);
  EXPECT_EQ(settings->firebaseEventParametersLimit, 25);
}

TEST(GlobalSettingsAsset, MalformedFileGivesOneErrorAndTheDefaults) {
  TempDir dir;
  // In order: broken syntax, an array at the top, a number for a flag, text for a number, 2^32,
  // which exceeds 32 bits, and a fraction.
  for (const char* text :
       {"{ not json", "[1, 2]", R"({"engineGlobalActive": 1})", R"({"firebaseEventParametersLimit": "25"})",
        R"({"engineEventParametersLimit": 4294967296})", R"({"engineEventParametersLimit": 2.5})"}) {
    std::ofstream(dir / "s.json") << text;
    // A new capture each round keeps the error count per text.
    LogCapture log;
    auto settings = GlobalSettingsAsset::LoadFile(dir / "s.json");
    ASSERT_TRUE(settings) << text;
    EXPECT_FALSE(settings->engineGlobalActive) << text;
    EXPECT_EQ(settings->firebaseEventParametersLimit, 25) << text;
    EXPECT_EQ(settings->engineEventParametersLimit, 10) << text;
    EXPECT_EQ(log.Errors().size(), 1u) << text;
  }
}

TEST(GlobalSettingsAsset, MissingAssetGivesNothingSoTheCallerCanRetry) {
  LogCapture log;
  EXPECT_FALSE(GlobalSettingsAsset::Load("NoSuchAsset"));
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
