// Fixed-length remote-mode commands: two ASCII letters, a little-endian u16
// parameter length, the parameters. They are valid only between the enter-
// and exit-remote-mode commands. Each builder writes its command at the start
// of `out` (a CommandBuffer holds every one) and returns its length.
#pragma once

#include <cstdint>

namespace chromel {

uint16_t BuildRemoteLd(uint8_t* out);
uint16_t BuildRemoteCe(uint8_t* out);
uint16_t BuildRemoteJe(uint8_t* out);
uint16_t BuildRemoteSnShort(uint8_t* out);
uint16_t BuildRemoteCs(uint8_t* out);
uint16_t BuildRemotePm(uint8_t* out);
uint16_t BuildRemoteCb(uint8_t* out, uint8_t n);
uint16_t BuildRemoteNs(uint8_t* out, uint8_t n);
uint16_t BuildRemotePc(uint8_t* out, uint8_t n);
uint16_t BuildRemoteIk(uint8_t* out, uint8_t n);
uint16_t BuildRemoteAc(uint8_t* out, uint8_t n);
uint16_t BuildRemotePh(uint8_t* out, uint8_t n);
uint16_t BuildRemoteIr(uint8_t* out, uint8_t n);
uint16_t BuildRemotePn(uint8_t* out, uint8_t n);
uint16_t BuildRemoteDp(uint8_t* out, uint8_t n);
uint16_t BuildRemoteMt(uint8_t* out, uint8_t n);
uint16_t BuildRemotePp(uint8_t* out, uint8_t a, uint8_t b);
uint16_t BuildRemoteSn(uint8_t* out, uint8_t function, uint8_t value);
uint16_t BuildRemoteFp(uint8_t* out, uint8_t a, uint8_t b);
uint16_t BuildRemoteUs(uint8_t* out, uint8_t function, uint8_t value);
uint16_t BuildRemoteCg(uint8_t* out, uint16_t x);
uint16_t BuildRemoteDr(uint8_t* out, uint8_t function, uint16_t value);
uint16_t BuildRemoteMi(uint8_t* out, uint8_t a, uint8_t b);
uint16_t BuildRemoteDn(uint8_t* out, uint16_t a, uint16_t b);
uint16_t BuildRemoteEx5(uint8_t* out, uint8_t n);
uint16_t BuildRemoteEx20(uint8_t* out, uint8_t n);
uint16_t BuildRemoteEx23(uint8_t* out, uint8_t n);
// AF with one sum byte s (6 parameter bytes) and with two, s and t (7 bytes).
uint16_t BuildRemoteAf6(uint8_t* out, uint8_t s, uint16_t a, uint16_t b);
uint16_t BuildRemoteAf7(uint8_t* out, uint8_t s, uint8_t t, uint16_t a, uint16_t b);
uint16_t BuildRemoteMs(uint8_t* out, uint8_t paperId, uint8_t paperVariant, uint16_t width, uint16_t length);
struct LocalTimeFields {
  uint16_t year;
  uint8_t month, day, hour, minute, second;
};
uint16_t BuildRemoteTi(uint8_t* out, const LocalTimeFields& time);
uint16_t BuildRemoteCo(uint8_t* out, uint8_t x, uint8_t a, uint8_t b, int32_t value);
// EX (26) with up to eight data bytes; unused ones are sent as 00 and a
// count above eight takes the first eight.
uint16_t BuildRemoteEx26(uint8_t* out, const uint8_t* data, uint8_t count);

}  // namespace chromel
