// The status port model, the interrupt flag and the speaker.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Ports.h"
#include "platform/pc/Speaker.h"

namespace {

using namespace pc;

std::string Trace(int reads) {
  std::string s;
  for (int i = 0; i < reads; ++i) s += static_cast<char>('0' + InPort(PortColourStatus));
  return s;
}

TEST(StatusPort, OneTickPerRead) {
  ResetPc(CgaAdapter);
  SetRetraceTiming({4, 1, 4, 1});
  // Three drawn lines with a tick of horizontal retrace, then one line of
  // vertical retrace; the frame repeats.
  EXPECT_EQ(Trace(20), "00010001000199990001");
  EXPECT_EQ(StatusReads(), 20u);
  SetRetracePhase(12);
  EXPECT_EQ(PeekColourStatus(), 9);
  EXPECT_EQ(RetracePhase(), 12u);
}

TEST(StatusPort, AbsentWithoutAColourAdapter) {
  ResetPc(MdaAdapter);
  EXPECT_EQ(InPort(PortColourStatus), 0xFF);
  EXPECT_EQ(StatusReads(), 0u);
}

TEST(StatusPort, SnowIsCountedWhileTheBeamDraws) {
  ResetPc(CgaAdapter);
  SetRetraceTiming({4, 1, 4, 1});
  SetRetracePhase(0);
  InPort(PortColourStatus);  // tick 0: drawing
  WriteByte(ColourSeg, 0, 'a');
  EXPECT_EQ(SnowAccesses(), 1u);
  Trace(3);  // tick 3: horizontal retrace
  WriteByte(ColourSeg, 0, 'a');
  ReadByte(MonoSeg, 0);  // not the colour adapter
  EXPECT_EQ(SnowAccesses(), 1u);
}

TEST(Interrupts, FlagAndCount) {
  ResetPc(CgaAdapter);
  DisableInterrupts();
  EXPECT_FALSE(InterruptsEnabled());
  EnableInterrupts();
  EXPECT_TRUE(InterruptsEnabled());
  EXPECT_EQ(InterruptsDisabledCount(), 1u);
}

TEST(Speaker, RecordsTonesAndTellsTheHost) {
  ResetPc(CgaAdapter);
  static unsigned heard;
  heard = 0;
  PcHooks h;
  h.beep = [](std::uint16_t hz, std::uint16_t, void*) { heard += hz; };
  SetPcHooks(h);
  SpeakerTone(1000, 50);
  SpeakerTone(500, 50);
  EXPECT_EQ(SpeakerToneCount(), 2u);
  EXPECT_EQ(SpeakerToneAt(1).hz, 500);
  EXPECT_EQ(SpeakerToneAt(2).hz, 0);
  EXPECT_EQ(heard, 1500u);
  for (std::size_t i = 0; i < SpeakerRecordSize + 5; ++i) SpeakerTone(1, 1);
  EXPECT_EQ(SpeakerToneCount(), SpeakerRecordSize + 7);
  EXPECT_EQ(SpeakerToneAt(SpeakerRecordSize).hz, 0);  // beyond the record
}

}  // namespace
