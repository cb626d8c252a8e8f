// The ordering key, the printer's record and the resource library as maps,
// for the prompt's information.
#pragma once

#include <map>
#include <string>

#include "monitor/core/ink_order/ink_order_info.h"

namespace pellark {

// Stands in for the ink order code's settings and resources with public members that a test fills
// before the call and inspects after it. Lookups by name or id fail when the map has no entry, and
// writes land in one map that the test can read back.
class FakeOrderSettings : public InkOrderSettings {
 public:
  std::map<std::wstring, std::wstring> url;        // the ordering key's values
  std::map<std::wstring, uint32_t> record;          // the printer's record
  bool recordFound = true;
  bool enable = false;

  bool ReadUrlText(const std::wstring&, const wchar_t* name, uint32_t maxBytes, std::wstring& out) const override {
    auto it = url.find(name);
    // The size counts two bytes per character plus the terminator: "abc" needs 8 bytes, so a
    // maxBytes of 7 fails and leaves out untouched.
    if (it == url.end() || (it->second.size() + 1) * 2 > maxBytes) return false;
    out = it->second;
    return true;
  }
  bool IsEnablePopup() const override { return enable; }
  // Leaves enable alone, so IsEnablePopup keeps its answer.
  void SetEnablePopup(uint32_t value) override { record[L"IoEnablePopup"] = value; }
  bool WriteTargetValue(const std::wstring&, const std::wstring& name, uint32_t value) override {
    if (!recordFound) return false;
    record[name] = value;
    return true;
  }
};

class FakeOrderResources : public InkOrderResources {
 public:
  std::map<int, std::wstring> strings;
  // The model's texts by ink position; "-" for none.
  std::wstring first[kMaxOrderInks] = {L"C1", L"C2", L"C3", L"C4", L"C5", L"C6", L"C7", L"C8", L"C9"};
  std::wstring second[kMaxOrderInks] = {L"s1", L"s2", L"s3", L"s4", L"s5", L"s6", L"s7", L"s8", L"s9"};
  mutable std::array<uint16_t, kMaxOrderInks> codesSeen = {};

  bool LoadText(int id, std::wstring& out) const override {
    auto it = strings.find(id);
    if (it == strings.end()) return false;
    out = it->second;
    return true;
  }
  bool CartridgeTexts(const std::wstring&, const std::array<uint16_t, kMaxOrderInks>& codes, int k,
                      std::wstring& f, std::wstring& s) const override {
    // Stored before the "-" check, so a refused request still shows its codes.
    codesSeen = codes;
    if (first[k] == L"-") return false;
    f = first[k];
    s = second[k];
    return true;
  }
};

}  // namespace pellark
