#pragma once
// Fixed addresses of the PC: segments, the BIOS data area offsets at
// 0040:xxxx, the ROM model byte and the I/O ports we model. Named once here.
#include <cstdint>

namespace pc {

inline constexpr std::uint16_t BiosDataSeg = 0x0040;
inline constexpr std::uint16_t MonoSeg = 0xB000;    // MDA / mode 7 display memory
inline constexpr std::uint16_t ColourSeg = 0xB800;  // CGA / colour text display memory
inline constexpr std::uint16_t RomSeg = 0xF000;
inline constexpr std::uint16_t RomModelOffset = 0xFFFE;  // model byte

// BIOS data area, offsets in segment 0040.
inline constexpr std::uint16_t BdaEquipment = 0x0010;     // word
inline constexpr std::uint16_t BdaShiftFlags = 0x0017;    // byte: keyboard shift state
inline constexpr std::uint16_t BdaShiftFlags2 = 0x0018;   // byte
inline constexpr std::uint16_t BdaKbdHead = 0x001A;       // word: offset of the next key
inline constexpr std::uint16_t BdaKbdTail = 0x001C;       // word: offset of the next free slot
inline constexpr std::uint16_t BdaKbdBuffer = 0x001E;     // 16 words of (char, scan)
inline constexpr std::uint16_t BdaKbdBufferEnd = 0x003E;
inline constexpr std::uint16_t BdaVideoMode = 0x0049;     // byte
inline constexpr std::uint16_t BdaColumns = 0x004A;       // word
inline constexpr std::uint16_t BdaPageSize = 0x004C;      // word: bytes per display page
inline constexpr std::uint16_t BdaPageOffset = 0x004E;    // word: start of the active page
inline constexpr std::uint16_t BdaCursorPos = 0x0050;     // 8 words, low column, high row
inline constexpr std::uint16_t BdaCursorType = 0x0060;    // word, high start line, low end line
inline constexpr std::uint16_t BdaActivePage = 0x0062;    // byte
inline constexpr std::uint16_t BdaCrtcPort = 0x0063;      // word: 3B4h or 3D4h
inline constexpr std::uint16_t BdaModeControl = 0x0065;   // byte: CRT mode control register
inline constexpr std::uint16_t BdaPalette = 0x0066;       // byte
inline constexpr std::uint16_t BdaKbdStart = 0x0080;      // word: ring start offset
inline constexpr std::uint16_t BdaKbdEnd = 0x0082;        // word: ring end offset
inline constexpr std::uint16_t BdaRowsMinusOne = 0x0084;  // byte (EGA and later)
inline constexpr std::uint16_t BdaCharHeight = 0x0085;    // word: scan lines per character
inline constexpr std::uint16_t BdaEgaInfo = 0x0087;       // byte, see below
inline constexpr std::uint16_t BdaEgaSwitches = 0x0088;   // byte: feature bits and switches
inline constexpr std::uint16_t BdaVgaFlags = 0x0089;      // byte
inline constexpr std::uint16_t BdaDccIndex = 0x008A;      // byte: display combination index

// Bits of 0040:0087.
inline constexpr std::uint8_t EgaInfoNoCursorEmulation = 0x01;  // set: emulation off
inline constexpr std::uint8_t EgaInfoMonoDisplay = 0x02;
inline constexpr std::uint8_t EgaInfoInactive = 0x08;           // another adapter is active
inline constexpr std::uint8_t EgaInfoNoClear = 0x80;            // last mode set kept memory

// Bits of 0040:0017.
inline constexpr std::uint8_t ShiftRight = 0x01;
inline constexpr std::uint8_t ShiftLeft = 0x02;
inline constexpr std::uint8_t ShiftCtrl = 0x04;
inline constexpr std::uint8_t ShiftAlt = 0x08;

// I/O ports.
inline constexpr std::uint16_t PortColourStatus = 0x3DA;
inline constexpr std::uint16_t PortMonoStatus = 0x3BA;
inline constexpr std::uint8_t StatusNoDisplay = 0x01;  // horizontal or vertical retrace
inline constexpr std::uint8_t StatusVRetrace = 0x08;

// Size of each display memory window we model (B000 and B800 each).
inline constexpr std::uint32_t DisplayWindowBytes = 0x8000;

}  // namespace pc
