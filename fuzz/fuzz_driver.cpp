/*
 * Runs a target on its seeds and then on random mutants of them, in one process and one case at a
 * time. Main reads the options, installs the crash hooks and keeps a pool of cases; the Mutator
 * derives each new case from that pool, and RunCase records it in globals before handing it to the
 * target. A broken invariant, a fatal signal or a sanitizer report all end in WriteCase, which
 * saves whatever those globals point to. The seeds and the hooks must therefore be in place before
 * the first case runs.
 */
#include "fuzz/fuzz_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

// ASan and UBSan call this back before they end the process on a report.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace fuzz {

namespace {

// The case being run, for the crash file; written from a signal handler, so kept as plain data.
const char* g_case = nullptr;
size_t g_caseSize = 0;
// A fixed buffer, filled before any case runs, so the signal handler has no path to build or
// memory to allocate.
char g_crashFile[4096] = "fuzz-crash.bin";

// Runs inside signal handlers, so it keeps to open, write and close and avoids buffered streams
// and allocation. A write may take only part of the data, hence the loop.
void WriteCase() {
  int fd = ::open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  for (size_t done = 0; done < g_caseSize;) {
    ssize_t n = ::write(fd, g_case + done, g_caseSize - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  const char note[] = "fuzz: the failing case is in the crash file\n";
  ssize_t ignored = ::write(2, note, sizeof note - 1);
  (void)ignored;
}

// Puts the default action back before raising the signal again, so the process still dies of the
// original signal and its parent sees that.
void OnFatalSignal(int signal) {
  WriteCase();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class Mutator {
 public:
  Mutator(uint64_t seed, const Target& target) : random_(seed), target_(target) {}

  // The pool must not be empty. One to four changes are stacked on a copy of a pool entry, and the
  // size limit is applied last because several changes make the data longer.
  std::string Next(const std::vector<std::string>& pool) {
    std::string data = pool[Below(pool.size())];
    int steps = 1 + int(Below(4));
    for (int i = 0; i < steps; ++i) Mutate(data, pool);
    if (data.size() > target_.maxBytes) data.resize(target_.maxBytes);
    return data;
  }

 private:
  // Gives 0..n-1. Zero is handled apart because n - 1 would wrap round to the largest size_t.
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  // Includes the end: three bytes give 0..3, so an insertion can append and a cut can keep
  // everything.
  size_t Position(const std::string& data) { return Below(data.size() + 1); }

  void Mutate(std::string& data, const std::vector<std::string>& pool) {
    static constexpr char kInteresting[] = {0, 0x7f, char(0x80), char(0xff), '\n', '\r', '\t', ' ', '"', '\\',
                                            '{', '}', '[', ']', ',', ':', '0', '9', '-', '.', 'e', '#'};
    switch (Below(10)) {
      case 0:  // flip a bit
        if (!data.empty()) data[Below(data.size())] ^= char(1 << Below(8));
        break;
      case 1:  // any byte
        if (!data.empty()) data[Below(data.size())] = char(Below(256));
        break;
      case 2:  // a byte that means something to a parser
        if (!data.empty()) data[Below(data.size())] = kInteresting[Below(sizeof kInteresting)];
        break;
      case 3: {  // cut a range out
        if (data.empty()) break;
        size_t at = Below(data.size());
        // The length stays within what is left: at position 5 of 8 bytes it is 1 to 3.
        data.erase(at, 1 + Below(std::min<size_t>(64, data.size() - at)));
        break;
      }
      case 4: {  // copy a range elsewhere
        if (data.empty()) break;
        size_t from = Below(data.size());
        std::string piece = data.substr(from, 1 + Below(std::min<size_t>(256, data.size() - from)));
        data.insert(Position(data), piece);
        break;
      }
      case 5:  // a dictionary token
      case 6: {  // ... or one in place of a number
        if (target_.dictionary.empty()) break;
        const std::string& token = target_.dictionary[Below(target_.dictionary.size())];
        // Searches from a random position, so later numbers get their turn too; with no digit from
        // there on, the token is inserted instead.
        size_t digit = data.empty() ? std::string::npos : data.find_first_of("0123456789", Below(data.size()));
        if (digit == std::string::npos || Below(2) == 0) {
          data.insert(Position(data), token);
        } else {
          // Takes the rest of the number along: in "-1.5e3," a search that stops at the 1 replaces
          // "1.5e3" and leaves the minus sign.
          size_t end = data.find_first_not_of("0123456789.eE+-", digit);
          data.replace(digit, (end == std::string::npos ? data.size() : end) - digit, token);
        }
        break;
      }
      case 7: {  // the start of this case and the end of another
        const std::string& other = pool[Below(pool.size())];
        data = data.substr(0, Position(data)) + other.substr(Below(other.size() + 1));
        break;
      }
      case 8:  // cut short
        data.resize(Position(data));
        break;
      default:  // a few random bytes
        for (size_t n = 1 + Below(8); n > 0; --n) data.insert(Position(data), 1, char(Below(256)));
        break;
    }
  }

  std::mt19937_64 random_;
  const Target& target_;
};

// Keeps a pointer and not a copy, so the data must stay alive and unchanged until the target
// returns.
void RunCase(const Target& target, const std::string& data) {
  g_case = data.data();
  g_caseSize = data.size();
  target.run(data);
}

}  // namespace

void Check(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: invariant broken: %.*s\n", int(what.size()), what.data());
  WriteCase();
  // Leaves at once, without destructors or exit handlers; code 3 tells a broken invariant from a
  // usage error, which gives 2.
  std::_Exit(3);
}

std::string ReadSeed(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int Main(int argc, char** argv, Target target) {
  long runs = 10000;
  double seconds = 20;
  uint64_t seed = 1;
  std::snprintf(g_crashFile, sizeof g_crashFile, "fuzz-%s-crash.bin", target.name.c_str());
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that lacks its value matches none of the branches below and ends in the usage
    // message.
    bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      runs = std::atol(argv[++i]);
    } else if (arg == "--seconds" && hasValue) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--crash-file" && hasValue) {
      std::snprintf(g_crashFile, sizeof g_crashFile, "%s", argv[++i]);
    } else if (!arg.starts_with("--")) {
      target.seeds.push_back(ReadSeed(arg));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--seed K] [--crash-file PATH] [SEED_FILE...]\n",
                   argv[0]);
      return 2;
    }
  }
  if (target.seeds.empty()) target.seeds.push_back({});
  for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnFatalSignal);
  // The symbol is weak, so its address is null when no sanitizer is linked in.
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(WriteCase);

  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long tried = 0;
  for (const std::string& s : target.seeds) {
    RunCase(target, s);
    ++tried;
  }
  // Mutants of the seeds and of the last cases tried, so that changes pile up now and then.
  std::vector<std::string> pool = target.seeds;
  const size_t seedCount = pool.size();
  constexpr size_t kRecent = 32;
  Mutator mutator(seed, target);
  // Seeds count towards the runs, but neither limit stops them. The time is read between cases
  // only, so a slow case is not interrupted.
  while (tried < runs && elapsed() < seconds) {
    std::string data = mutator.Next(pool);
    RunCase(target, data);
    ++tried;
    if (pool.size() < seedCount + kRecent) {
      pool.push_back(std::move(data));
    } else {
      // Overwrites only the 32 slots after the seeds, which stay in the pool for good. With 3
      // seeds, case 40 goes to slot 3 + 40 % 32 = 11.
      pool[seedCount + size_t(tried) % kRecent] = std::move(data);
    }
  }
  std::printf("fuzz %s: %ld cases in %.1f s (seed %llu, %zu seeds), no fault\n", target.name.c_str(), tried, elapsed(),
              static_cast<unsigned long long>(seed), seedCount);
  return 0;
}

}  // namespace fuzz
