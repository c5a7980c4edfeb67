#pragma once
// One FreeDOS machine in QEMU: the boot floppy copied into a private
// folder, files put on it with mtools, the PC booted with AUTOEXEC.BAT,
// keys typed through the emulated keyboard controller (the monitor's
// sendkey), the text screen and the BIOS data area read from memory, and
// files taken back once the machine is off. The floppy image comes from
// NUMTRAP_FREEDOS_IMAGE; without it the test is skipped.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/realdos/Snapshot.h"

class FreeDosTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Before Boot: a file on the floppy, or one from the DOS or Linux build.
  void Put(const std::string& name, const std::string& bytes);
  void Install(const std::string& name);
  // Starts the machine with these AUTOEXEC.BAT lines; false if QEMU did not start.
  bool Boot(const std::vector<std::string>& autoexec);
  // Ends the machine (by the monitor, then by its process id) and makes the
  // floppy's files readable with Get.
  void PowerOff();
  std::string Get(const std::string& name) const;
  bool Has(const std::string& name) const;

  // The monitor's answer to one command.
  std::string Monitor(const std::string& command);
  // A key as sendkey names it ("ctrl-shift-a", "down", "kp_2", "esc").
  void Key(const std::string& key);
  // Key events through QMP, in order, each a key's press (true) or
  // release (false) by its QEMU name: keys held, and a held key's repeats.
  void KeyEvents(const std::vector<std::pair<std::string, bool>>& events);
  // Text typed at the prompt ('\n' is Enter).
  void Type(const std::string& text);
  // The screen of page 0 now: cells, cursor and cursor type from the BIOS data area.
  Snapshot Screen();
  // Bytes of the machine's memory now, from a physical address, through a
  // file of the machine's folder (kept there for a look after a failure).
  std::string Memory(std::uint32_t address, std::size_t bytes, const std::string& file = "memory.bin");
  // Polls the screen until the condition holds, for at most the seconds given.
  bool WaitFor(const std::function<bool(const Snapshot&)>& condition, double seconds = 20);
  bool WaitForText(const std::string& text, double seconds = 20);
  const Snapshot& Last() const { return last_; }

 private:
  std::filesystem::path dir_, image_, files_;
  int Connect(const std::filesystem::path& path);

  pid_t qemu_ = -1;
  int monitor_ = -1, qmp_ = -1;
  Snapshot last_;
};

// Lines in DOS form: each ends in CR LF.
std::string DosText(std::initializer_list<std::string> lines);
// The row (from 1) whose text holds this text, 0 if none.
int RowWith(const Snapshot& s, const std::string& text);
