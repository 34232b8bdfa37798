// Reading and writing WAV files, and the clip library's lookups by name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/audio_fixture.h"
#include "runtime/wav_file.h"

using namespace engine;

namespace {

// Builds WAV files byte by byte, so the decoder is checked against a layout written independently
// of the encoder. BuildWav joins a WavSpec's fields into chunks, Decode hands the bytes to the
// reader, and the tests compare samples or expect a reason for refusal. The library tests then
// place files in a temporary folder and load them by name through AudioClips, whose directory is
// shared state that the fixture sets and puts back.
void Put16(std::string& s, uint16_t v) {
  // Low byte first, as RIFF requires, whatever the byte order of the machine: 22050 is 0x5622 and
  // is written as 22 56.
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, uint16_t(v & 0xFFFF));
  Put16(s, uint16_t(v >> 16));
}

// The defaults describe a valid 16-bit mono file, so a test names only what it changes. Designated
// initializers must follow the order of declaration, so moving a field breaks the tables below.
struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::string data;
  std::string before;  // chunks placed between fmt and data
  bool extensible = false;
};

std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, uint32_t(body.size()));
  s += body;
  // Chunks start at even offsets. The pad byte is not counted in the size: "abc" is stored with
  // size 3 but takes 4 bytes.
  if (body.size() & 1) s.push_back('\0');
  return s;
}

std::string BuildWav(const WavSpec& w) {
  std::string fmt;
  // 0xFFFE marks the extensible layout, where the real format tag stands at the start of the
  // sub-format further down.
  Put16(fmt, w.extensible ? 0xFFFE : w.tag);
  Put16(fmt, w.channels);
  Put32(fmt, w.rate);
  // Bytes per second, then bytes per frame: 22050 Hz, mono, 16 bits gives 44100 and 2.
  Put32(fmt, w.rate * w.channels * w.bits / 8);
  Put16(fmt, uint16_t(w.channels * w.bits / 8));
  Put16(fmt, w.bits);
  if (w.extensible) {
    // The length of the extension that follows: 2 + 4 + 2 + 14 = 22 bytes.
    Put16(fmt, 22);
    Put16(fmt, w.bits);
    Put32(fmt, 0);
    Put16(fmt, w.tag);
    fmt += std::string(14, '\0');  // rest of the sub-format GUID
  }
  std::string body = "WAVE" + Chunk("fmt ", fmt) + w.before + Chunk("data", w.data);
  std::string file = "RIFF";
  // The RIFF size counts from "WAVE" on and leaves out its own eight header bytes.
  Put32(file, uint32_t(body.size()));
  return file + body;
}

std::shared_ptr<AudioClip> Decode(const std::string& bytes, std::string* error = nullptr) {
  return wav::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "clip", error);
}

std::string FloatBytes(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) {
    uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which the language does
    // not allow.
    std::memcpy(&bits, &v, 4);
    Put32(s, bits);
  }
  return s;
}

}  // namespace

TEST(WavTest, RoundTripKeepsRateChannelsAndSamples) {
  std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 2.0f, -3.0f};  // out-of-range ones clamp
  auto clip = AudioClip::FromFloats("stereo", 32000, 2, samples);
  std::string error;
  auto back = Decode(wav::Encode16(*clip), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frequency(), 32000);
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->samples(), 4);
  ASSERT_TRUE(back->isInt16());
  // Writing scales by 32767 and rounds: 0.5 gives 16383.5 and so 16384, 0.25 gives 8191.75 and so
  // 8192. Full scale is symmetric, so -1 becomes -32767 and not -32768, and 2 and -3 end at the
  // same limits.
  EXPECT_EQ(back->int16Samples(), (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 8192, 32767, -32767}));
  // Going through floats would not be exact: reading divides by 32768 and writing multiplies by
  // 32767, which would turn 32767 into 32766.
  EXPECT_EQ(wav::Encode16(*back), wav::Encode16(*clip)) << "16-bit samples are written back unchanged";
}

TEST(WavTest, ReadsEverySampleFormatItAccepts) {
  // The samples are small fractions that are exact in each format. 8-bit data is unsigned around
  // 0x80, so 0xC0 is 64/128 = 0.5; the wider integer formats are signed, so 0x4000 is 16384/32768
  // = 0.5. Lengths are given to std::string because the literals contain zero bytes.
  struct Case {
    const char* what;
    WavSpec layout;
    std::vector<float> expected;
  } cases[] = {
      {"8-bit", {.bits = 8, .data = std::string("\x80\xC0\x40", 3)}, {0.0f, 0.5f, -0.5f}},
      {"16-bit", {.bits = 16, .data = std::string("\x00\x40\x00\xC0", 4)}, {0.5f, -0.5f}},
      {"24-bit", {.bits = 24, .data = std::string("\x00\x00\x40\x00\x00\xC0", 6)}, {0.5f, -0.5f}},
      {"32-bit", {.bits = 32, .data = std::string("\x00\x00\x00\x40\x00\x00\x00\xC0", 8)}, {0.5f, -0.5f}},
      {"float", {.tag = 3, .bits = 32, .data = FloatBytes({0.25f, -0.75f})}, {0.25f, -0.75f}},
      {"extensible float", {.tag = 3, .bits = 32, .data = FloatBytes({0.125f}), .extensible = true}, {0.125f}},
      {"odd chunk before data",
       {.bits = 16, .data = std::string("\x00\x20", 2), .before = Chunk("LIST", "abc")},
       {0.25f}},
      {"partial last frame", {.bits = 16, .data = std::string("\x00\x40\x00", 3)}, {0.5f}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = Decode(BuildWav(c.layout), &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->frequency(), 22050) << c.what;
    // For the partial last frame, three bytes of 16-bit mono make one frame and the odd byte is
    // dropped. ASSERT keeps the loop below within the clip.
    ASSERT_EQ(clip->samples(), int(c.expected.size())) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(clip->Sample(int(i), 0), c.expected[i]) << c.what << " sample " << i;
  }
}

TEST(WavTest, RefusesWhatItCannotReadWithAReason) {
  std::string good = BuildWav({.data = std::string(8, '\0')});
  // The data chunk still claims 8 bytes, but only 5 are left.
  std::string truncated = good.substr(0, good.size() - 3);
  std::string dataFirst = "RIFF" + std::string(4, '\0') + "WAVE" + Chunk("data", "ab");
  std::string hugeChunk = good;
  // The RIFF header takes 12 bytes and the chunk id 4, so bytes 16 and 17 are the low half of the
  // size, which goes from 16 to 65535.
  hugeChunk[16] = '\xFF';  // the fmt chunk's size now runs past the end
  hugeChunk[17] = '\xFF';
  // The "no data" case cuts at 36, which is 12 bytes of header plus the 24 of the whole fmt chunk,
  // so the file ends cleanly but has no samples.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"truncated data", truncated},
      {"chunk past the end", hugeChunk},
      {"data before fmt", dataFirst},
      {"no data", good.substr(0, 36)},
      {"three channels", BuildWav({.channels = 3, .data = std::string(6, '\0')})},
      {"compressed", BuildWav({.tag = 2, .bits = 4, .data = "ab"})},
      {"12-bit", BuildWav({.bits = 12, .data = "ab"})},
      {"no rate", BuildWav({.rate = 0, .data = "ab"})},
  };
  for (const Case& c : cases) {
    // Fresh for every case, so a reason left from the previous one cannot satisfy the check below.
    std::string error;
    EXPECT_EQ(Decode(c.bytes, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// The process id in the folder name keeps test processes running at the same time out of each
// other's files.
struct ClipLibraryTest : AudioTest {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("curbside_clips_" + std::to_string(::getpid()));
  void SetUp() override {
    AudioTest::SetUp();
    std::filesystem::create_directories(dir);
    AudioClips::SetDirectory(dir.string());
  }
  void TearDown() override {
    // The directory setting outlives the fixture, so it goes back to the real assets before the
    // folder is deleted.
    AudioClips::SetDirectory(CURBSIDE_ASSET_DIR "/audio");
    std::filesystem::remove_all(dir);
    AudioTest::TearDown();
  }
};

TEST_F(ClipLibraryTest, LoadsByNameOnceAndShares) {
  auto made = AudioClip::FromFloats("complete appear", 22050, 1, {0.5f, -0.5f});
  ASSERT_TRUE(wav::WriteFile16((dir / "complete appear.wav").string(), *made, nullptr));
  auto a = AudioClips::Load("complete appear");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "complete appear");
  EXPECT_EQ(a->samples(), 2);
  // Compares pointers, so the second load must return the very same clip and not an equal copy.
  EXPECT_EQ(AudioClips::Load("complete appear"), a);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(ClipLibraryTest, AMissingOrUnsafeNameGivesNullAndOneWarning) {
  for (std::string_view name : {"no such clip", "../audio/secret", "/etc/passwd", ".hidden", ""}) {
    logLines.clear();
    EXPECT_EQ(AudioClips::Load(name), nullptr) << name;
    // The second request must be answered from a remembered miss, or the count below would be 2.
    EXPECT_EQ(AudioClips::Load(name), nullptr) << name;
    EXPECT_EQ(Warnings(), 1) << "one line for '" << name << "', however often it is asked for";
  }
  std::filesystem::create_directories(dir / "sub");
  // The file really exists, so the null result below comes from the name having a slash and not
  // from a missing file.
  ASSERT_TRUE(wav::WriteFile16((dir / "sub" / "x.wav").string(), *Constant(0.1f, 0.01f), nullptr));
  EXPECT_EQ(AudioClips::Load("sub/x"), nullptr) << "names are file names, not paths";
}

TEST_F(ClipLibraryTest, ABrokenFileIsAMissWithItsReason) {
  std::ofstream(dir / "broken.wav") << "not a wav at all";
  EXPECT_EQ(AudioClips::Load("broken"), nullptr);
  ASSERT_EQ(Warnings(), 1);
  EXPECT_NE(logLines.back().find("RIFF"), std::string::npos) << logLines.back();
}

// A folder or a named pipe under a clip's name is skipped like a broken file: a warning with its
// path, no exception stopping the scene that asked, no wait for a writer.
TEST_F(ClipLibraryTest, AClipThatIsNoFileIsAMissWithItsPath) {
  std::filesystem::create_directories(dir / "folder.wav");
  // A pipe without a writer would block a plain open, so the loader must check the kind of file
  // first.
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    logLines.clear();
    std::shared_ptr<AudioClip> clip;
    ASSERT_NO_THROW(clip = AudioClips::Load(name)) << name;
    EXPECT_EQ(clip, nullptr) << name;
    // ASSERT, because the next line reads the last log line and needs one to be there.
    ASSERT_EQ(Warnings(), 1) << name;
    EXPECT_NE(logLines.back().find((dir / name).string() + ".wav"), std::string::npos) << logLines.back();
  }
}

TEST_F(ClipLibraryTest, ClipsMadeInCodeAreFoundByName) {
  // This miss comes first on purpose: a clip added later under the name must replace the
  // remembered failure.
  EXPECT_EQ(AudioClips::Load("tone"), nullptr);
  auto tone = Constant(0.5f, 0.1f, 22050, "tone");
  AudioClips::Add(tone);
  EXPECT_EQ(AudioClips::Load("tone"), tone);
}

TEST(ClipTest, BadShapesGiveNull) {
  // In turn: a rate of zero, more than two channels, and three values that do not divide into
  // stereo frames.
  EXPECT_EQ(AudioClip::FromFloats("x", 0, 1, {0.0f}), nullptr);
  EXPECT_EQ(AudioClip::FromFloats("x", 22050, 3, {0.0f, 0.0f, 0.0f}), nullptr);
  EXPECT_EQ(AudioClip::FromInt16("x", 22050, 2, {1, 2, 3}), nullptr);
  auto ok = AudioClip::FromInt16("x", 22050, 2, {1, 2, 3, 4});
  ASSERT_TRUE(ok);
  // samples() counts frames: four values over two channels make 2, and the length follows from the
  // frames.
  EXPECT_EQ(ok->samples(), 2);
  EXPECT_FLOAT_EQ(ok->length(), 2.0f / 22050.0f);
}
