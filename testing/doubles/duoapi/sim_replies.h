// A corpus of printer status replies in both forms, well-formed and not:
// what the simulated printer answers, and what parsers are tested against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct CorpusEntry {
  const char* name;
  const char* description;
  bool wellFormed;  // a reply a correct parser accepts with a status field
};

// Every entry of the corpus, in a fixed order.
const std::vector<CorpusEntry>& CorpusEntries();
// The bytes of one entry; empty for an unknown name.
std::vector<uint8_t> CorpusReply(const std::string& name);

}  // namespace sim
