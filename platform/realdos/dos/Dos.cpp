/*
 * Wraps the DOS int 21h calls for file handles and names. Each wrapper loads the registers, goes
 * through Dos and takes the carry flag as failure; names first pass through MakeName to gain their
 * ending zero. Apart from the transfer count, which is zeroed first, results are stored only on
 * success.
 */
#include "platform/realdos/dos/Dos.h"

namespace realdos {

bool Dos(IntRegs& r) {
  Intr(0x21, r);
  return !(r.flags & CarryFlag);
}

AsciiName MakeName(std::string_view name) {
  AsciiName n{};
  // The strict limit keeps the name and its ending zero within DosPathMax bytes.
  n.ok = !name.empty() && name.size() < DosPathMax;
  if (!n.ok) return n;
  for (std::size_t i = 0; i < name.size(); ++i) {
    n.text[i] = name[i];
    if (name[i] == 0) n.ok = false;  // DOS would take the name as cut there
  }
  n.text[name.size()] = 0;
  return n;
}

namespace {
std::uint32_t Near(const void* p) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(p)); }
}  // namespace

bool DosOpenHandle(std::string_view name, std::uint8_t mode, std::uint16_t& handle,
                   std::uint16_t* error) {
  AsciiName n = MakeName(name);
  // A refused name does not reach DOS, so error keeps the caller's value.
  if (!n.ok) return false;
  IntRegs r;
  r.eax = 0x3D00 | mode;
  r.edx = Near(n.text);
  if (!Dos(r)) {
    // With carry set, AX holds the DOS error code instead of a handle.
    if (error) *error = std::uint16_t(r.eax);
    return false;
  }
  handle = std::uint16_t(r.eax);
  return true;
}

bool DosCloseHandle(std::uint16_t handle) {
  IntRegs r;
  r.eax = 0x3E00;
  r.ebx = handle;
  return Dos(r);
}

namespace {

// Read (3Fh) and write (40h) take the same registers and give the count back.
bool Transfer(std::uint32_t function, std::uint16_t handle, const void* data, std::uint16_t n,
              std::uint16_t& done) {
  IntRegs r;
  r.eax = function;
  r.ebx = handle;
  r.ecx = n;
  r.edx = Near(data);
  done = 0;
  if (!Dos(r)) return false;
  // Success can still mean fewer than n bytes, as at the end of a file, so callers must check the
  // count.
  done = std::uint16_t(r.eax);
  return true;
}

}  // namespace

bool DosReadHandle(std::uint16_t handle, void* data, std::uint16_t n, std::uint16_t& got) {
  return Transfer(0x3F00, handle, data, n, got);
}

bool DosWriteHandle(std::uint16_t handle, const void* data, std::uint16_t n, std::uint16_t& put) {
  return Transfer(0x4000, handle, data, n, put);
}

bool DosSeekHandle(std::uint16_t handle, std::uint8_t how, long offset, long& at) {
  IntRegs r;
  r.eax = 0x4200u | how;
  r.ebx = handle;
  const std::uint32_t off = std::uint32_t(offset);
  // DOS takes the offset as CX:DX, so -2 goes in as FFFF:FFFE; the new position comes back in
  // DX:AX.
  r.ecx = off >> 16;
  r.edx = off & 0xFFFF;
  if (!Dos(r)) return false;
  at = long((r.edx & 0xFFFF) << 16 | (r.eax & 0xFFFF));
  return true;
}

bool DosCommitHandle(std::uint16_t handle) {
  IntRegs r;
  r.eax = 0x6800;
  r.ebx = handle;
  return Dos(r);
}

bool DosIsDevice(std::uint16_t handle) {
  IntRegs r;
  r.eax = 0x4400;
  r.ebx = handle;
  // Bit 7 of DX marks a character device; a failed call also gives false.
  return Dos(r) && (r.edx & 0x80);
}

bool DosAttributes(std::string_view name, std::uint16_t& attr) {
  AsciiName n = MakeName(name);
  if (!n.ok) return false;
  IntRegs r;
  r.eax = 0x4300;
  r.edx = Near(n.text);
  if (!Dos(r)) return false;
  attr = std::uint16_t(r.ecx);
  return true;
}

}  // namespace realdos
