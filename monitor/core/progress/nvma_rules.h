// The progress-meter client's rules that need no system: when the service is
// reached over RPC instead of the library, how the binding is made, what
// name the service is given, and how many bytes a job-info write carries.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// The service's endpoint name when the driver names none.
constexpr wchar_t kDefaultNvmaEndpoint[] = L"GFEWW_QR_OCNU1_28";
// What an RPC call without data carries instead (15 bytes, no terminator).
constexpr char kNvmaDummyData[] = "NVMA_DUMMY_DATA";
constexpr uint32_t kNvmaDummyDataSize = 15;

// What the choice between library and service looks at.
struct NvmaTransportFacts {
  bool ntPlatform = true;
  std::wstring printerName;
  std::wstring firstJobDatatype;  // pDatatype of the first registered job
  uint32_t osMajorVersion = 6;
  bool emfDespoolingValuePresent = false;  // "EMFDespoolingSetting" with at least 4 bytes
  uint32_t emfDespoolingFirstWord = 0;
};

// True: the service over RPC; false: the library in this process.
bool ChooseNvmaRpc(const NvmaTransportFacts& facts);

// "srv" of "\\srv\P1"; empty when the name has no non-empty server part
// followed by a backslash.
std::wstring PrinterServerPart(const std::wstring& printer);
// "P1" of "\\srv\P1": the name after the server part; the name itself when
// it has none.
std::wstring PrinterWithoutServer(const std::wstring& printer);

// How Bind composes its string binding.
struct NvmaBindingPlan {
  bool refused = false;  // a server name that would change the binding's syntax
  std::wstring protocolSequence;
  std::wstring networkAddress;
  std::wstring endpoint;
};
// Empty, "." or this computer's name (compared exactly): "ncalrpc" without
// address and endpoint; else "ncacn_np" to the server, endpoint
// "\pipe\" + endpoint name. A server holding any of @ : [ ] , \ " is refused.
NvmaBindingPlan PlanNvmaBinding(const std::wstring& server, const std::wstring& endpointName,
                                const std::wstring& computerName);

// The data size of a job-info write over RPC: ids 0 and 1 carry UTF-16
// text with its terminator (`textChars` characters before it); 0 for an id
// whose size is unknown (the placeholder is sent instead).
uint32_t NvmaSetJobInfoSize(uint32_t id, size_t textChars);

}  // namespace pellark
