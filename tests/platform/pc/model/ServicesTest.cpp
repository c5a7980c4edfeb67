// The query services as each machine answers them.
#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/SystemConfig.h"
#include "platform/pc/Video.h"

namespace {

using namespace pc;

// The expected answers of one machine. The active code counts only where dcc is set, and egaMono
// and inactive only where ega is set.
struct Answers {
  const AdapterDescription* adapter;
  bool config;          // int 15h C0h
  std::uint8_t model;   // from the configuration table, else the ROM byte
  bool dcc;             // 1A00h answers
  std::uint8_t active;
  bool ega;             // 12h/10h answers
  std::uint8_t egaMono;
  bool inactive;
  bool is3270;
  bool convertible;
};

const Answers answers[] = {
    {&MdaAdapter, false, 0xFF, false, 0, false, 0, false, false, false},
    {&CgaAdapter, false, 0xFF, false, 0, false, 0, false, false, false},
    {&EgaColourAdapter, true, 0xFC, false, 0, true, 0, false, false, false},
    {&EgaMonoAdapter, true, 0xFC, false, 0, true, 1, false, false, false},
    {&CgaInactiveEgaAdapter, false, 0xFE, false, 0, true, 1, true, false, false},
    {&VgaColour25Adapter, true, 0xFC, true, 8, true, 0, false, false, false},
    {&VgaColour50Adapter, true, 0xFC, true, 8, true, 0, false, false, false},
    {&VgaMono25Adapter, true, 0xFC, true, 7, true, 1, false, false, false},
    {&VgaMono50Adapter, true, 0xFC, true, 7, true, 1, false, false, false},
    {&PcJrAdapter, false, 0xFD, false, 0, false, 0, false, false, false},
    {&ConvertibleLcdAdapter, true, 0xF9, false, 0, false, 0, false, false, true},
    {&Pc3270Adapter, false, 0xFE, false, 0, false, 0, false, true, false},
};

TEST(Services, EachMachineAnswersItsOwn) {
  // A new adapter needs a row in the table above, or the test stops here.
  ASSERT_EQ(std::size(answers), AdapterCount);
  for (const Answers& a : answers) {
    SCOPED_TRACE(a.adapter->name);
    ResetPc(*a.adapter);

    Regs c;
    c.ah = 0xC0;
    Int15(c);
    EXPECT_EQ(c.carry, !a.config);
    // With carry clear, ES:BX points at the configuration table, whose model byte follows a length
    // word, hence the 2. With carry set, ES:BX is no answer and the ROM byte is read instead.
    std::uint8_t model = c.carry ? ReadByte(RomSeg, RomModelOffset)
                                 : ReadByte(c.es, static_cast<std::uint16_t>(BX(c) + 2));
    EXPECT_EQ(model, a.model);
    if (c.carry) {
      EXPECT_EQ(c.ah, 0x86);
    }

    Regs d;
    SetAX(d, 0x1A00);
    Int10(d);
    // AL coming back as 1Ah is the sign that the function exists; BL means something only then.
    EXPECT_EQ(d.al == 0x1A, a.dcc);
    if (a.dcc) {
      EXPECT_EQ(d.bl, a.active);
    }

    Regs e;
    e.ah = 0x12;
    e.bl = 0x10;
    Int10(e);
    // BL goes in as 0x10 and an adapter without this service leaves it so; an EGA or VGA replaces
    // it.
    EXPECT_EQ(e.bl != 0x10, a.ega);
    if (a.ega) {
      EXPECT_EQ(e.bh, a.egaMono);
      // The inactive EGA answers the call like an active one; only this flag in the data area
      // tells them apart.
      EXPECT_EQ((BdaByte(BdaEgaInfo) & EgaInfoInactive) != 0, a.inactive);
    }

    Regs t;
    t.ah = 0x30;
    Int10(t);
    // The table address comes back in CX:DX, and 0:0 means there is none.
    bool table = CX(t) || DX(t);
    EXPECT_EQ(table, a.is3270);
    if (table) {
      EXPECT_NE(ReadByte(CX(t), static_cast<std::uint16_t>(DX(t) + 2)), 0xFF);
    }

    Regs v;
    v.ah = 0x15;
    Int10(v);
    // Only the convertible points ES at the ROM; for the others ES must stay different from
    // RomSeg.
    EXPECT_EQ(v.es == RomSeg, a.convertible);
    if (a.convertible) {
      EXPECT_EQ(ReadWord(v.es, v.di), 0x5140);
    }
  }
}

// Int 10h shows an unknown function by leaving AL and BL alone, int 15h by setting carry.
TEST(Services, UnknownFunctionsLeaveTheRegisters) {
  ResetPc(CgaAdapter);
  Regs r;
  r.ah = 0x4F;
  r.al = 0x12;
  r.bl = 0x34;
  Int10(r);
  EXPECT_EQ(r.al, 0x12);
  EXPECT_EQ(r.bl, 0x34);
  Regs s;
  s.ah = 0x88;
  Int15(s);
  EXPECT_TRUE(s.carry);
}

TEST(Services, DisplayCombinationCanBeSet) {
  ResetPc(VgaColour25Adapter);
  Regs r;
  SetAX(r, 0x1A01);
  r.bl = 0x02;
  r.bh = 0x08;
  Int10(r);
  EXPECT_EQ(r.al, 0x1A);
  // A second register set makes sure the codes come from the model and are not left over from the
  // setting call.
  Regs q;
  SetAX(q, 0x1A00);
  Int10(q);
  EXPECT_EQ(q.bl, 0x02);
  EXPECT_EQ(q.bh, 0x08);
}

}  // namespace
