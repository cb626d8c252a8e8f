// The frame of the remote-mode block as the golden byte tests of both command
// writers write it.
#pragma once

#include <string>

#include "testing/harness/stream/hex.h"

namespace chromel::testing {

constexpr const char kEnterRemote[] = "1B 28 52 08 00 00 52 45 4D 4F 54 45 31";
constexpr const char kExitRemote[] = "1B 00 00 00";

// The block around the commands `inside`, in the notation ToHex writes.
inline std::string RemoteBlock(const std::string& inside) {
  return ToHex(Hex(std::string(kEnterRemote) + " " + inside + " " + kExitRemote));
}

}  // namespace chromel::testing
