// Resource texts for tests as a map by id, as a resource library holds
// them; no guide pages. Platform-free.
#pragma once

#include <map>
#include <string>

#include "monitor/core/status/status_services.h"

namespace pellark_test {

class FakeStatusTexts : public pellark::StatusTexts {
 public:
  std::map<int, std::wstring> texts;
  bool LoadText(int id, std::wstring& out) const override {
    auto it = texts.find(id);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  }
  const void* FindPage(uint32_t, int) const override { return nullptr; }
};

}  // namespace pellark_test
