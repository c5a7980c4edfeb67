// Any register values and any state of the BIOS data area: the services
// stay inside the model (run under the sanitizers by make test).
#include <gtest/gtest.h>

#include <random>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Keyboard.h"
#include "platform/pc/Memory.h"
#include "platform/pc/SystemConfig.h"
#include "platform/pc/Video.h"

namespace {

using namespace pc;

TEST(PcRobustness, RandomServiceCallsOverADamagedDataArea) {
  std::mt19937 rng(20261222);
  auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
  const std::uint8_t functions[] = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x09,
                                    0x0A, 0x0E, 0x0F, 0x11, 0x12, 0x15, 0x1A, 0x30};
  for (std::size_t a = 0; a < AdapterCount; ++a) {
    SCOPED_TRACE(AllAdapters[a]->name);
    ResetPc(*AllAdapters[a]);
    for (int i = 0; i < 3000; ++i) {
      if (i % 7 == 0) SetBdaByte(static_cast<std::uint16_t>(0x10 + byte() % 0x80), byte());
      Regs r;
      r.ah = functions[rng() % std::size(functions)];
      r.al = byte(); r.bl = byte(); r.bh = byte();
      r.cl = byte(); r.ch = byte(); r.dl = byte(); r.dh = byte();
      if (r.ah == 0x09 || r.ah == 0x0A) r.ch = 0;  // keep the counts small
      Int10(r);
      ConsoleWrite(byte(), byte());
      Regs k;
      k.ah = static_cast<std::uint8_t>(rng() % 3);
      KeyboardPush(byte(), byte());
      Int16(k);
      Regs s;
      s.ah = byte();
      Int15(s);
    }
  }
  SUCCEED();
}

}  // namespace
