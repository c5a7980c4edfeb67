#pragma once
// One headless DOSBox run over a folder of its own, mounted as C:. The test
// puts files there, the run executes RUN.BAT, and the test reads back what
// the DOS programs wrote. Each run is a fresh machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/realdos/Snapshot.h"

class DosBoxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file on drive C:, as DOS sees it (names are upper case there).
  void Put(const std::string& name, const std::string& bytes) const;
  std::string Get(const std::string& name) const;
  bool Has(const std::string& name) const;
  // Copies a program or data file from the DOS build (or the Linux build).
  void Install(const std::string& name) const;

  // Runs the batch lines (joined with CR LF) on the machine ("vgaonly",
  // "cga", "hercules", "ega"); false when DOSBox did not finish in time.
  bool Run(const std::string& batch, const std::string& machine = "vgaonly");

  // Batch lines that leave in the file what ERRORLEVEL the last program
  // ended with (0, 1 or 2), and the reading of that file.
  static std::string KeepErrorLevel(const std::string& file);
  int ErrorLevel(const std::string& file) const;
  // Snapshot n (from 1) and the log of the driver run with this prefix.
  Snapshot Snap(const std::string& prefix, int n) const;
  std::vector<std::string> DriverLog(const std::string& prefix) const;
  // Snapshots of a driver run, in order.
  int SnapCount(const std::string& prefix) const;

  std::filesystem::path drive_;  // drive C:
  std::filesystem::path root_;
};

// Lines in DOS form: each ends in CR LF.
std::string DosLines(std::initializer_list<std::string> lines);
