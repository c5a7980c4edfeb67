#pragma once
// Fuzz targets that read files: each process works in a fresh folder of its
// own (made the current directory once) and writes the input into a file
// there for every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline void EnterFuzzFolder() {
  static bool done = false;
  static char folder[] = "/tmp/numtrap-fuzz-XXXXXX";
  if (done) return;
  done = true;
  if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
  // gone when the run ends normally; a crash leaves it for a look
  std::atexit([] { std::error_code ec; std::filesystem::remove_all(folder, ec); });
}

// Replaces the file with exactly these bytes.
inline void PutFuzzFile(const char* name, const std::uint8_t* data, std::size_t n) {
  EnterFuzzFolder();
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (n && std::fwrite(data, 1, n, f) != n) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

// A failed property: report it the way a sanitizer would, so that libFuzzer
// keeps the input as a crash.
#define FUZZ_CHECK(cond)                                                          \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
