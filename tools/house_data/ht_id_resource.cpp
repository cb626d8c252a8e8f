// The resource that HT-ID names. The first engine loads it as the first step
// of its chain and reads nothing of it; it holds a short text that says what
// it is, so a dump of the library explains itself.
#include <cstring>

#include "tools/house_data/families.h"

namespace house_data {

void AddHtIdResource(HouseSet& set) {
  const char text[] = "house data set: first engine resource";
  set.AddPacked(kHtId, std::vector<uint8_t>(text, text + std::strlen(text)));
}

}  // namespace house_data
