// Files the game is given are read only when they are regular files: a named pipe would block the
// reader until something writes to it, a folder would read as nothing or throw.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/files.h"
#include "runtime/png_writer.h"
#include "sdk/ad_network_config.h"
#include "sdk/promotion_package.h"
#include "support/file_size_limit.h"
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

namespace {

// A picture is either written whole or not at all: a full device or a file size limit fails the
// write (and the caller's command), and never leaves a cut picture under the name.
TEST(PngFiles, AWriteTheDeviceRefusesFailsAndLeavesNoCutPicture) {
  TempDir dir;
  testing_support::LogCapture log;
  engine::Image noise(256, 256);
  uint32_t state = 1;
  for (uint8_t& byte : noise.mutablePixels()) byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  if (std::ifstream("/dev/full").good()) {
    EXPECT_FALSE(engine::WritePng(noise, "/dev/full"));
  }

  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(engine::WritePng(engine::Image(4, 4, {1, 2, 3, 255}), path));
  std::ifstream before(path, std::ios::binary);
  const std::string small{std::istreambuf_iterator<char>(before), {}};
  {
    testing_support::FileSizeLimit limit(16 << 10);  // the noise compresses to far more
    EXPECT_FALSE(engine::WritePng(noise, path));
  }
  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), small) << "the earlier picture is kept whole";
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
  EXPECT_FALSE(log.Errors().empty());
  engine::Image back;
  EXPECT_TRUE(engine::ReadPng(path, back));
}

}  // namespace
