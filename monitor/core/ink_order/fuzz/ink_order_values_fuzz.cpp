// Any text as the ink-order values: the ordering key's "BorderLine" and
// custom texts, and the record's ink levels, colour codes and ink codes
// (UTF-16 units, parts split at line feeds; the first two bytes pick the
// order type and the shut-off state). Every ink the prompt reports stays
// within its place and its range.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/ink_order/ink_order_info.h"
#include "monitor/resources/resource_ids.h"
#include "testing/harness/pellark/ink_order_fakes.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<std::wstring> Parts(const uint8_t* data, size_t size) {
  std::vector<std::wstring> parts(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (c == L'\n') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  parts.resize(6);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int orderType = pellark::kOrderTypeMenu + data[0] % 5;
  const int shutOff = data[1] % 3;
  const std::vector<std::wstring> parts = Parts(data + 2, size - 2);
  const std::wstring& borderLine = parts[0];
  const std::wstring& remain = parts[1];
  const std::wstring& notify = parts[2];
  const std::wstring& codes = parts[3];
  const std::wstring& message = parts[4];
  const std::wstring& button = parts[5];

  pellark::FakeOrderSettings settings;
  settings.url[L"BorderLine"] = borderLine;
  for (const wchar_t* name : {L"Custom_MsgMenu", L"Custom_Msg20", L"Custom_Msg10", L"Custom_Msg05", L"Custom_Msg00"}) {
    settings.url[name] = message;
  }
  settings.url[L"Custom_BtnWhereToBuy"] = button;
  pellark::FakeOrderResources resources;
  resources.strings[IDS_INKORDER_MSG_STYLE] = orderType % 2 ? L"1" : L"3";

  pellark::CInkOrderInfo info(settings);
  const pellark::InkOrderExpInfo record{L"Printer", L"Driver",       L"USB001",      L"Model",      orderType,
                                        remain.c_str(), L"http://x", L"T1",          notify.c_str(), codes.c_str()};
  Check(info.ReBuildOrderInfo(&resources, &record) == 1);
  Check(info.QuantityCount() >= 0 && info.QuantityCount() <= pellark::kMaxOrderInks);
  for (int k = 0; k < pellark::kMaxOrderInks; ++k) {
    const int quantity = info.GetInkQuantity(k, 0);
    Check(quantity >= 0 && quantity <= pellark::kInkQuantityNotAvailable);
    Check(info.GetColorCode(k) >= 0 && info.GetColorCode(k) <= 99);
    Check(info.InkCodes()[static_cast<size_t>(k)] <= 99);
    for (int kind = 1; kind <= 2; ++kind) {
      const int ink = info.FindInkByKind(kind, k);
      Check(ink >= -1 && ink < pellark::kMaxOrderInks);
    }
  }
  info.SetShutOff(shutOff);
  std::array<int, pellark::kMaxOrderInks> secondLine{};
  secondLine[0] = 1;
  std::wstring text;
  const int shown = info.GetMainMessage(&resources, secondLine, text);
  Check(shown == 0 || shown == 1);
  return 0;
}
