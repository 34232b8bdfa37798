/*
 * Turns RIFF/WAVE bytes into an AudioClip and back. Decode walks the chunks: the fmt chunk fills a
 * Format, which then tells how the first data chunk after it is read, 16-bit PCM as integers and
 * the other accepted sample types as floats. ReadFile loads a file and passes its bytes to Decode,
 * while WriteFile16 stores what Encode16 builds, 16-bit PCM whatever the clip holds. Failures come
 * back as null or false, with the reason in an optional error string.
 */
#include "runtime/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace engine::wav {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAVE numbers are little-endian. Putting them together byte by byte works at any alignment and on
// any host: 0x44, 0xAC gives 0xAC44 = 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Returns false so a check can fail in one statement; callers that don't want the reason pass
// null.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

bool ParseFormat(const uint8_t* p, uint32_t size, Format& f, std::string* error) {
  // The fields read below end at byte 16.
  if (size < 16) return Fail(error, "fmt chunk too short");
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.frequency = int(U32(p + 4));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 26) return Fail(error, "extensible fmt chunk too short");
    // The tag is replaced before the checks, so the extensible form passes only if it wraps PCM or
    // float.
    f.tag = U16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return Fail(error, "not PCM or float samples");
  if (f.channels < 1 || f.channels > 2) return Fail(error, "only mono and stereo are supported");
  // A rate above the int range turns negative in the conversion and is refused here too.
  if (f.frequency <= 0 || f.frequency > 384000) return Fail(error, "bad sample rate");
  bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
  if ((f.tag == kFormatPcm && !pcmBits) || (f.tag == kFormatFloat && f.bits != 32))
    return Fail(error, "unsupported sample size");
  // Samples must be tightly packed: 16-bit stereo needs 4. This also keeps blockAlign above zero,
  // and MakeClip divides by it.
  if (f.blockAlign != f.channels * (f.bits / 8)) return Fail(error, "block size does not match the format");
  return true;
}

float DecodeSample(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0, 255 gives about
      // 0.992.
      return (float(p[0]) - 128.0f) / 128.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down extends the sign:
      // FF FF FF becomes -1, not 16777215.
      int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      return float(v) / 8388608.0f;
    }
    default:
      break;
  }
  // Only 32-bit samples may get here, as four bytes are read; MakeClip handles 16-bit ones itself.
  uint32_t bits = U32(p);
  if (f.tag == kFormatFloat) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN and infinities become silence, and louder values are cut to the -1 to 1 range.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  return float(int32_t(bits)) / 2147483648.0f;
}

std::shared_ptr<AudioClip> MakeClip(const uint8_t* data, uint32_t size, const Format& f, std::string name) {
  // Dividing first drops an incomplete last block: 10 bytes of 16-bit stereo hold 2 whole blocks,
  // so 4 samples.
  size_t count = size / size_t(f.blockAlign) * size_t(f.channels);
  size_t bytesPerSample = size_t(f.bits / 8);
  // Kept as integers, so 16-bit audio is not changed by a trip through float.
  if (f.tag == kFormatPcm && f.bits == 16) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = int16_t(U16(data + i * 2));
    return AudioClip::FromInt16(std::move(name), f.frequency, f.channels, std::move(samples));
  }
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = DecodeSample(data + i * bytesPerSample, f);
  return AudioClip::FromFloats(std::move(name), f.frequency, f.channels, std::move(samples));
}

void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, uint16_t(v & 0xFFFF));
  Put16(out, uint16_t(v >> 16));
}

}  // namespace

std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string* error) {
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  // The length is tested first, so the comparisons never read past a short input. The size stored
  // in the RIFF header is not consulted.
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF/WAVE file");
    return nullptr;
  }
  Format format;
  bool haveFormat = false;
  size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
  while (at + 8 <= n) {
    const uint8_t* chunk = p + at;
    uint32_t size = U32(chunk + 4);
    // Written as a subtraction, which cannot wrap because the loop condition ensures at + 8 <= n;
    // adding a huge size might overflow where size_t has 32 bits.
    if (size > n - at - 8) {
      Fail(error, "a chunk runs past the end of the file");
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ParseFormat(chunk + 8, size, format, error)) return nullptr;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        Fail(error, "data chunk before the fmt chunk");
        return nullptr;
      }
      auto clip = MakeClip(chunk + 8, size, format, std::move(name));
      if (!clip) Fail(error, "bad sample data");
      // The first data chunk ends the walk; whatever follows it is not read.
      return clip;
    }
    // An odd chunk of 5 bytes moves on by 8 + 5 + 1 = 14. Chunks of other kinds are skipped this
    // way.
    at += 8 + size_t(size) + (size & 1);  // chunks are padded to even sizes
  }
  Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
  return nullptr;
}

std::shared_ptr<AudioClip> ReadFile(const std::string& path, std::string name, std::string* error) {
  FileText file = ReadRegularFile(path);
  if (!file.text) {
    Fail(error, "cannot open " + path + ": " + file.reason);
    return nullptr;
  }
  auto* bytes = reinterpret_cast<const uint8_t*>(file.text->data());
  return Decode(std::span(bytes, file.text->size()), std::move(name), error);
}

std::string Encode16(const AudioClip& clip) {
  uint32_t dataBytes = uint32_t(clip.samples()) * uint32_t(clip.channels()) * 2;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data header, then
  // the samples. With the first 8 bytes that makes the 44 reserved above.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, uint16_t(clip.channels()));
  Put32(out, uint32_t(clip.frequency()));
  Put32(out, uint32_t(clip.frequency() * clip.channels() * 2));
  Put16(out, uint16_t(clip.channels() * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // A clip holding integers is written unchanged; only float clips are scaled.
  if (!clip.int16Samples().empty()) {
    for (int16_t s : clip.int16Samples()) Put16(out, uint16_t(s));
  } else {
    for (float s : clip.floatSamples()) {
      // Clamped first so the result fits int16: 1 gives 32767, -1 gives -32767, and 0.5 gives
      // 16383.5, rounded to 16384.
      float scaled = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
      Put16(out, uint16_t(int16_t(scaled)));
    }
  }
  return out;
}

bool WriteFile16(const std::string& path, const AudioClip& clip, std::string* error) {
  // Binary mode keeps bytes equal to a newline from being translated on platforms that do so in
  // text mode.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Fail(error, "cannot write " + path);
  std::string bytes = Encode16(clip);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) return Fail(error, "write failed for " + path);
  return true;
}

}  // namespace engine::wav
