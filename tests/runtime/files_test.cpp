// Files the game is given are read only when they are regular files: a named pipe would block the
// reader until something writes to it, a folder would read as nothing or throw.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/files.h"
#include "runtime/png_writer.h"
#include "sdk/ad_network_config.h"
#include "sdk/promotion_package.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(RegularFiles, OnlyRegularFilesAreReadAndTheRestIsRefusedWithWhatItIs) {
  TempDir dir;
  std::ofstream(dir / "file.txt") << "text";
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  engine::FileText read = engine::ReadRegularFile((dir / "file.txt").string());
  ASSERT_TRUE(read.text) << read.reason;
  EXPECT_EQ(*read.text, "text");

  struct Case {
    std::string path;
    size_t maxBytes;
    std::string reason;
  };
  const Case cases[] = {
      {(dir / "pipe").string(), 1 << 20, "a named pipe, not a file"},
      {dir.path().string(), 1 << 20, "a folder, not a file"},
      {"/dev/null", 1 << 20, "a device, not a file"},
      {(dir / "missing").string(), 1 << 20, "No such file or directory"},
      {(dir / "file.txt").string(), 3, "larger than 3 bytes"},
  };
  for (const Case& c : cases) {
    engine::FileText refused = engine::ReadRegularFile(c.path, c.maxBytes);
    EXPECT_FALSE(refused.text) << c.path;
    EXPECT_EQ(refused.reason, c.reason) << c.path;
  }
}

// The readers of pictures, the ad network's settings and the promotion catalogue go the same way.
TEST(RegularFiles, PicturesAndSettingsUnderAPipesNameAreRefused) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "icon.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "network.json").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "catalogue.json").c_str(), 0600), 0);
  engine::Image image;
  EXPECT_FALSE(engine::ReadPng((dir / "icon.png").string(), image));

  sdk::AdNetworkConfigResult config = sdk::LoadAdNetworkConfig((dir / "network.json").string());
  EXPECT_FALSE(config.config);
  EXPECT_NE(config.error.find("a named pipe, not a file"), std::string::npos) << config.error;

  testing_support::LogCapture log;
  auto catalogue = sdk::PromotionPackage::Load((dir / "catalogue.json").string());
  EXPECT_TRUE(catalogue->Promotions().empty());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("a named pipe, not a file"), std::string::npos) << log.Errors()[0];
}

}  // namespace
