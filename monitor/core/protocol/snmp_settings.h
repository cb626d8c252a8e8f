// Settings of the SNMP wrapping used for network print servers that only
// answer SNMP version 1: the maker's private enterprise number (under
// 1.3.6.1.4.1) and the read community. "public" is the protocol's default
// read community; it is the default here, not a fixed credential.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

struct SnmpSettings {
  static constexpr uint32_t kDefaultEnterpriseNumber = 4242;
  static constexpr const char* kDefaultCommunity = "public";

  uint32_t enterpriseNumber = kDefaultEnterpriseNumber;
  std::string community = kDefaultCommunity;
};

}  // namespace pellark
