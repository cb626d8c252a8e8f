/*
 * Decides from plain values how the service is reached and addressed, without calling the system;
 * the server part cut from the printer name serves both the transport choice and the name
 * handling.
 */
#include "monitor/core/progress/nvma_rules.h"

namespace pellark {

bool ChooseNvmaRpc(const NvmaTransportFacts& facts) {
  if (!facts.ntPlatform) return false;
  if (PrinterServerPart(facts.printerName).empty()) return false;
  // A case-sensitive match anywhere in the text: "NT EMF 1.008" passes, "RAW" does not.
  if (facts.firstJobDatatype.find(L"EMF") == std::wstring::npos) return false;
  // Below major version 6 the despooling setting does not count; from 6 on it must be present and
  // non-zero.
  if (facts.osMajorVersion < 6) return true;
  return facts.emfDespoolingValuePresent && facts.emfDespoolingFirstWord != 0;
}

std::wstring PrinterServerPart(const std::wstring& printer) {
  if (printer.size() < 3 || printer[0] != L'\\' || printer[1] != L'\\') return std::wstring();
  // In "\\srv\P1" the search from 2 stops at 5, which leaves the 3 characters "srv".
  const size_t end = printer.find(L'\\', 2);
  if (end == std::wstring::npos || end == 2) return std::wstring();
  return printer.substr(2, end - 2);
}

std::wstring PrinterWithoutServer(const std::wstring& printer) {
  const std::wstring server = PrinterServerPart(printer);
  if (server.empty()) return printer;
  // The 3 are the two leading backslashes and the one after the server: "\\srv\P1" is cut at 6.
  return printer.substr(server.size() + 3);
}

NvmaBindingPlan PlanNvmaBinding(const std::wstring& server, const std::wstring& endpointName,
                                const std::wstring& computerName) {
  NvmaBindingPlan plan;
  if (server.empty() || server == L"." || server == computerName) {
    plan.protocolSequence = L"ncalrpc";
    return plan;
  }
  if (server.find_first_of(L"@:[],\\\"") != std::wstring::npos) {
    plan.refused = true;
    return plan;
  }
  plan.protocolSequence = L"ncacn_np";
  plan.networkAddress = server;
  plan.endpoint = L"\\pipe\\" + endpointName;
  return plan;
}

uint32_t NvmaSetJobInfoSize(uint32_t id, size_t textChars) {
  switch (id) {
    case 0:
    case 1:
      // Keeps the byte count below 2^31: the longest text let through, 0x3FFFFFFE characters,
      // gives 0x7FFFFFFE bytes.
      if (textChars >= 0x7FFFFFFFu / 2) return 0;
      return static_cast<uint32_t>((textChars + 1) * 2);
    case 2:
      return 16;
    case 3:
    case 100:
    case 101:
    case 104:
    case 200:
    case 201:
    case 202:
    case 203:
      return 4;
    case 21:
      return 6;
    case 102:
    case 103:
      return 8;
    default:
      return 0;
  }
}

}  // namespace pellark
