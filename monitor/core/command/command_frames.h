// The printer's command frames: two ASCII letters, the parameter length as
// 16-bit little-endian, then the parameters. Replies are short ASCII texts
// such as "rj:OK;". Every frame fits the 256-byte buffer it is sent from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellark {

using FrameBytes = std::vector<uint8_t>;

constexpr size_t kFrameBufferBytes = 256;

FrameBytes StFrame();  // status request; sent only SNMP-wrapped
FrameBytes PeFrame();
FrameBytes PjFrame();
FrameBytes RsFrame();
FrameBytes ExFrame();  // cartridge-chip replacement reset

// "ii": kind 1 and 2 have fixed parameters; kinds 4 to 9 ask for slot index
// 0 to kind - 1. False (nothing built) for any other kind or slot.
bool InkInfoFrame(int kind, int slotIndex, FrameBytes& out);

// The job name's length as given (`nameLength`, from outside data) is
// bounded by the bytes actually present (`nameBytes`).
size_t RjNameLength(size_t nameLength, size_t nameBytes);

// "rj" in the local form: 72 6A (n+6) 00 00 type id0..id3 name. False
// (nothing built) when the frame would not fit its 256-byte buffer.
bool LocalRjFrame(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength, FrameBytes& out);

}  // namespace pellark
