// SNMP version 1 GetRequests that carry a printer command frame inside the
// object identifier of their single variable binding, each frame byte being
// one sub-identifier. Every length is a one-byte short form, as the print
// servers expect: a request that would need a longer length is refused
// (false, empty output) rather than written malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/protocol/snmp_settings.h"

namespace pellark {

using SnmpBytes = std::vector<uint8_t>;

// BER sub-identifier form (base 128, high bit on all but the last byte).
void AppendSubIdentifier(uint32_t value, SnmpBytes& out);

// A frame byte below 0x80 is its own sub-identifier; 0x80 and above is the
// two bytes 0x81, byte - 0x80.
void AppendFrameByte(uint8_t byte, SnmpBytes& out);

// The job-reset frame "rj": 72 6A (n+6) 00 00 type id0..id3 name (the id
// little-endian). False when the name does not fit the length byte.
bool BuildRjFrame(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameSize, SnmpBytes& out);

// Command form: OID 1.3.6.1.4.1.<enterprise>.1.2.2.44.1.1.2.1.<frame bytes>.
bool BuildCommandRequest(const SnmpSettings& settings, const uint8_t* frame, size_t frameSize, SnmpBytes& out);

// "rj" in the command form (the MibD4 form).
bool BuildMibD4RjRequest(const SnmpSettings& settings, uint32_t jobId, uint8_t nameType, const uint8_t* name,
                         size_t nameSize, SnmpBytes& out);

// "rj" in the NetWk form: OID 1.3.6.1.4.1.<enterprise>.1.2.2.40.1.1.2.<3+R>.8.0.<R>.<frame bytes>,
// R being the frame's length.
bool BuildNetWkRjRequest(const SnmpSettings& settings, uint32_t jobId, uint8_t nameType, const uint8_t* name,
                         size_t nameSize, SnmpBytes& out);

}  // namespace pellark
