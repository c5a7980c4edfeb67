// `pfxtool c` on a 10 MB exchange text, interleaved rounds, medians: the
// text reader before the buffered one and now, in this process (the goal's
// figure: before / now), and the whole program (start, read, store with its
// flushes to disk) beside reading the file alone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/pfxtool/Before.h"
#include "pfxtool/TextFormat.h"

extern char** environ;

namespace {

constexpr std::size_t TextBytes = 10u << 20;
// An odd count gives the median a true middle value.
constexpr int Rounds = 15;

// Of 15 values it takes index 7, with seven on either side. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Area code and city, then prefix lines with remarks, CR LF: a DOS editor's text.
std::string MakeText() {
  // The fixed seed makes the same text in every run, so results can be compared.
  std::mt19937 rng(1);
  std::string t = "313 DETROIT\r\n";
  while (t.size() < TextBytes) {
    // 201 plus 0 to 798 gives 201 to 999, just the range that ReadTextBefore stores, so no line is
    // passed over for its number.
    t += std::to_string(201 + rng() % 799) + " remark for the exchange line " + std::to_string(rng() % 100000) +
         "\r\n";
  }
  return t;
}

using Clock = std::chrono::steady_clock;

// Runs pfxtool c; returns milliseconds.
double RunCreate(const std::string& program, const std::string& dir) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Sends the program's messages to /dev/null, so that a slow terminal does not enter the time.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const std::string text = dir + "/BIG.TXT", data = dir + "/BIG.DAT";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("c"), const_cast<char*>(text.c_str()),
                  const_cast<char*>(data.c_str()), nullptr};
  // Started before the spawn, so process creation counts as part of the whole program.
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&fa);
  // A signal or a nonzero exit gives -1, which no real duration can be; main takes it as a failed
  // round.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Times one reader call. The reader's verdict leaves through ok, since the return value is the
// time.
template <typename Read>
double Time(Read read, PrefixRecord& rec, bool& ok) {
  const auto start = Clock::now();
  ok = read(rec);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Opens and closes the file itself, as ReadTextBefore does, so both timings cover the same work.
// The file is closed whether or not the text was valid.
bool ReadNow(const std::string& path, PrefixRecord& rec) {
  DosFile f;
  if (!DosOpenRead(f, path)) return false;
  const bool ok = ReadExchangeText(f, rec);
  DosClose(f);
  return ok;
}

double ReadAlone(const std::string& file) {
  static char buf[64 * 1024];
  const auto start = Clock::now();
  const int fd = open(file.c_str(), O_RDONLY);
  // The bytes are thrown away: this is the cost of the reads alone, with no parsing.
  while (read(fd, buf, sizeof buf) > 0) {}
  close(fd);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const std::string program = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
  // An array and not a string literal, because mkdtemp writes the chosen name over the X's.
  char templ[] = "/tmp/bench-pfxtool-XXXXXX";
  if (!mkdtemp(templ)) return 1;
  const std::string dir = templ;
  {
    // The block frees this string of over 10 MB before the timing begins.
    const std::string text = MakeText();
    FILE* f = std::fopen((dir + "/BIG.TXT").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const std::string text = dir + "/BIG.TXT";
  std::vector<double> create, alone, before, now;
  bool failed = false;
  for (int i = 0; i < Rounds + 1; ++i) {  // the first round warms the page cache
    PrefixRecord a, b;
    bool okBefore = false, okNow = false;
    // All four measurements run in each round, so a slow spell of the machine falls on all of them
    // and not on one.
    const double tb = Time([&](PrefixRecord& r) { return ReadTextBefore(text.c_str(), r); }, a, okBefore);
    const double tn = Time([&](PrefixRecord& r) { return ReadNow(text, r); }, b, okNow);
    const double c = RunCreate(program, dir);
    const double r = ReadAlone(text);
    // The records must agree byte for byte; a reader that is fast but gives another result fails
    // the benchmark.
    if (c < 0 || !okBefore || !okNow || std::memcmp(&a, &b, sizeof a) != 0) failed = true;
    // Comes after the check, so a failure in the warm-up round counts although its times do not.
    if (i == 0) continue;
    before.push_back(tb);
    now.push_back(tn);
    create.push_back(c);
    alone.push_back(r);
  }
  // Done before the verdict, so a failed run leaves no scratch folder either.
  std::filesystem::remove_all(dir);
  if (failed) {
    std::printf("pfxtool c failed, or the two readers disagree\n");
    std::printf("BENCH-RESULT goal=6 what=\"pfxtool c, 10 MB text\" value=failed target=\">= 3x\" ok=0\n");
    return 1;
  }
  const double b = Median(before), n = Median(now), c = Median(create), r = Median(alone);
  // Above 1 means the present reader is faster: 60 ms before and 15 ms now give 4.
  const double speedup = b / n;
  // TextBytes is 10 * 1048576, so this is 10; a median of 50 ms then prints as 200 MB/s.
  const double mb = TextBytes / 1048576.0;
  std::printf("\nPFXTOOL create on a %.0f MB exchange text, %d interleaved rounds, medians\n\n", mb, Rounds);
  std::printf("| what                                         |      ms |   MB/s |\n");
  std::printf("|----------------------------------------------|--------:|-------:|\n");
  std::printf("| text reader before (512 B reads, per char)   | %7.1f | %6.0f |\n", b, mb / (b / 1000));
  std::printf("| text reader now (64 KiB reads, bulk scans)   | %7.1f | %6.0f |\n", n, mb / (n / 1000));
  std::printf("| pfxtool c, whole program (start, read, store)| %7.1f | %6.0f |\n", c, mb / (c / 1000));
  std::printf("| reading the file alone (64 KiB reads)        | %7.1f | %6.0f |\n", r, mb / (r / 1000));
  std::printf("BENCH-RESULT goal=6 what=\"pfxtool c, 10 MB text: reader before / now (%.1f / %.1f ms; whole "
              "program %.1f ms)\" value=%.2fx target=\">= 3x\" ok=%d direct=\"%.1f ms\"\n",
              b, n, c, speedup, speedup >= 3 ? 1 : 0, r);
  return 0;
}
