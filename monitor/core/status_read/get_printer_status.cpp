/*
 * Runs one status read as a straight sequence: load and bind the library, compare the model, pick
 * and open a channel, fetch the reply, then close, release and unload. ProcMain drives the steps
 * and stops at the first that does not succeed; once StartProc has succeeded, each way out passes
 * through EndProc. The steps share the entry points bound in duo_, so StartProc has to come first.
 * Answers of unknown length take two calls: one with a null buffer, answered by kDuoNeedBuffer and
 * a size, and one that fills a buffer of that size.
 */
#include "monitor/core/status_read/get_printer_status.h"

#include <winspool.h>

#include <limits>
#include <vector>

#include "common/platform/global_memory.h"
#include "common/win32/library_loader.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/bidi/duo_call.h"
#include "monitor/core/status_read/status_read_rules.h"
#include "monitor/core/datafile/dat_locator.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// size + 1 zeroed bytes, or an empty vector when that cannot be had.
bool AllocateAnswer(uint32_t size, std::vector<uint8_t>& out) {
  // The sum is tested in 64 bits because, where size_t has 32, a size of 0xFFFFFFFF plus the extra
  // zero byte would wrap to 0.
  if (static_cast<uint64_t>(size) + 1 > std::numeric_limits<size_t>::max()) return false;
  try {
    out.assign(static_cast<size_t>(size) + 1, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

int CGetPrinterStatus::CheckOSVersion() {
  CTraceScope trace(L"CGetPrinterStatus::CheckOSVersion");
  int code = OsCodeFromVersion(QueryOsVersion());
  // Indexed by the code, 0 to 6: a new code in OsCodeFromVersion needs a name here as well.
  static const wchar_t* const kNames[] = {L"OS : Other\n",     L"OS : Win95\n",    L"OS : Win95 OSR2\n",
                                          L"OS : Win98\n",     L"OS : WinNT3.51\n", L"OS : WinNT4.0\n",
                                          L"OS : Win2000/XP\n"};
  trace.Printf(L"%ls", kNames[code]);
  return code;
}

int CGetPrinterStatus::GetRkvDrvRegData(const std::wstring& printerName, const wchar_t* valueName,
                                        std::wstring& value) {
  CTraceScope trace(L"CGetPrinterStatus::GetRkvDrvRegData");
  // Cleared first, so that a return of -52 leaves no text from an earlier call behind.
  value.clear();
  std::wstring driver;
  if (!GetPrinterDriverName(printerName, driver)) return -52;
  value = CDatReader().GetPrivateRegString(printerName, DriverKeyPath(driver), valueName);
  trace.Printf(L"cDatReader.GetPrivateRegString : strValue : %ls\n", value.c_str());
  return 1;
}

common::UniqueModule CGetPrinterStatus::LoadDuoapi(const std::wstring& printerName) {
  CTraceScope trace(L"CGetPrinterStatus::LoadDuoapi");
  std::wstring value;
  // Only an unreadable driver stops the choice. An absent value goes on as empty text, which
  // ChooseDuoapiFile replaces with the default file name. The caller sees the empty module as -53,
  // not as -52.
  if (GetRkvDrvRegData(printerName, driver_value::kDuoapi32, value) == -52) return {};
  int osCode = CheckOSVersion();
  const int32_t generation = GetDuoapiVersion(nullptr, printerName.c_str());  // 0 when absent
  DuoapiFileChoice choice = ChooseDuoapiFile(value, osCode, generation);
  std::wstring path = choice.fileName;
  if (choice.inInstallFolder) {
    std::wstring installPath;
    // Without a folder the load is given up; the bare file name is not tried in its place.
    if (GetRkvDrvRegData(printerName, driver_value::kInstallPath, installPath) != 1 || installPath.empty()) {
      trace.Printf(L"Error : Get Driver Directory\n");
      return {};
    }
    path = installPath + L"\\" + choice.fileName;
  }
  trace.Printf(L"DUOAPI full path : %ls\n", path.c_str());
  // A bare file name is taken from the system folder only.
  common::UniqueModule module = common::LoadOutsideModule(path);
  trace.Printf(L"DUOAPI.DLL Instance Handle : 0x%08X\n",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(module.get())));
  return module;
}

// On a negative result the module is empty again, so ProcMain can return without EndProc. A result
// of 0 or more means the library is loaded, bound and initialised, and must be released.
int CGetPrinterStatus::StartProc(const std::wstring& printerName, common::UniqueModule& module) {
  CTraceScope trace(L"CGetPrinterStatus::StartProc");
  module = LoadDuoapi(printerName);
  if (!module) return -53;
  if (!duo_.BindForStatusRead(module.get())) {
    module.reset();
    return -54;
  }
  int32_t result = GuardedDuoCall(trace, L"DUOInitialize", [&] { return duo_.initialize(); });
  // Not initialised: nothing to release.
  if (result < 0) module.reset();
  return result;
}

// Gives 1 when the model in the device ID equals the driver's value exactly, letter case included,
// and -57 when it differs. If the size query answers anything but kDuoNeedBuffer, that answer is
// the result; at 0 or more, ProcMain goes on to the channel without a comparison.
int CGetPrinterStatus::CheckModelID(const std::wstring& printerName) {
  CTraceScope trace(L"CGetPrinterStatus::CheckModelID");
  std::vector<char> name;
  if (!ToAnsiName(printerName.c_str(), name)) return -56;
  std::wstring modelId;
  if (GetRkvDrvRegData(printerName, driver_value::kModelId, modelId) == -52) return -52;
  trace.Printf(L"Target ModelID : %ls\n", modelId.c_str());

  uint32_t size = 0;
  int32_t result = GuardedDuoCall(trace, L"DUOGetDeviceID(1st)",
                           [&] { return duo_.getDeviceId(kDuoNameIsPrinter, name.data(), nullptr, &size); });
  if (result != kDuoNeedBuffer) return result;
  // A buffer of no bytes can hold no device ID. The library's own code is handed on, and being
  // negative it ends the read.
  if (size < 1) return kDuoNeedBuffer;
  std::vector<uint8_t> buffer;
  if (!AllocateAnswer(size, buffer)) return -56;
  // The library gets a copy to write to, so that size keeps the length that was really allocated
  // and can bound the text below.
  uint32_t second = size;
  result = GuardedDuoCall(trace, L"DUOGetDeviceID(2nd)", [&] {
    return duo_.getDeviceId(kDuoNameIsPrinter, name.data(), reinterpret_cast<char*>(buffer.data()), &second);
  });
  if (result < 0) return result;
  // The text ends at its first zero, and never later than the size asked for.
  const std::string deviceId = DeviceIdText(buffer.data(), size);
  trace.Printf(L"DeviceID : %ls\n", FromAnsiText(deviceId.data(), deviceId.size()).c_str());
  const std::string modelBytes = ModelFromDeviceId(deviceId);
  // The bytes are widened before the comparison because the driver's value is wide text.
  std::wstring model = FromAnsiText(modelBytes.data(), modelBytes.size());
  return model == modelId ? 1 : -57;
}

int CGetPrinterStatus::SelectChannel(const std::wstring& printerName) {
  CTraceScope trace(L"CGetPrinterStatus::SelectChannel");
  std::vector<char> name;
  if (!ToAnsiName(printerName.c_str(), name)) return -56;
  uint32_t size = 0;
  int32_t result = GuardedDuoCall(trace, L"DUOGetAvailableChannel(1st)",
                           [&] { return duo_.getAvailableChannel(kDuoNameIsPrinter, name.data(), nullptr, &size); });
  if (result != kDuoNeedBuffer) return result;
  std::vector<uint8_t> list;
  if (!AllocateAnswer(size, list)) return -56;
  uint32_t second = size;
  result = GuardedDuoCall(trace, L"DUOGetAvailableChannel(2nd)",
                   [&] { return duo_.getAvailableChannel(kDuoNameIsPrinter, name.data(), list.data(), &second); });
  if (result <= 0) return result;
  // The count is the library's word; only entries inside the buffer count.
  ChannelChoice choice = ChooseStatusChannel(list.data(), size, result,
                                             [&](uint32_t candidate, const DuoChannelEntry* entry) {
                                               // A null entry marks the start of a candidate's
                                               // scan, so the trace shows each candidate once,
                                               // followed by the entries examined for it.
                                               if (!entry) {
                                                 trace.Printf(L"Target Channel : 0x%08x\n", candidate);
                                               } else {
                                                 trace.Printf(L"ChanBuff.Channel : 0x%08x, ChanBuff.Mode : 0x%04x\n",
                                                              entry->channel, static_cast<unsigned>(entry->mode));
                                               }
                                             });
  if (!choice.found) return -55;
  // Stored before the open, so SelectedChannel and SelectedMode tell the choice even when opening
  // it fails.
  channel_ = choice.channel;
  mode_ = choice.mode;
  trace.Printf(L"Open Channel : 0x%08x\n", channel_);
  // Kept in the member as well because a return of 0 alone is ambiguous to ProcMain: an empty
  // channel list gives it, and so does an opened handle 0.
  openHandle_ = GuardedDuoCall(trace, L"DUOOpenChannel",
                               [&] { return duo_.openChannel(kDuoNameIsPrinter, name.data(), channel_); });
  return openHandle_;
}

int CGetPrinterStatus::GetPrnStatus(int32_t handle, uint8_t** reply) {
  CTraceScope trace(L"CGetPrinterStatus::GetPrnStatus");
  uint32_t size = 0;
  int32_t result = GuardedDuoCall(trace, L"DUOGetStatus(1st)", [&] { return duo_.getStatus(handle, nullptr, &size); });
  trace.Printf(L"hChannel = %#x, iRet = %d\n", static_cast<unsigned>(handle), result);
  // *reply stays null here, as ProcMain set it, even when the answer is a positive length.
  if (result != kDuoNeedBuffer) return result;
  trace.Printf(L"iSize = %d\n", static_cast<int>(size));
  if (static_cast<uint64_t>(size) + 1 > std::numeric_limits<size_t>::max()) return -56;
  // Taken from common::Memory() and not from a vector because the buffer outlives the read: on
  // success the caller owns and frees it.
  auto* buffer = static_cast<uint8_t*>(common::Memory().Allocate(static_cast<size_t>(size) + 1, true));
  if (!buffer) return -56;
  *reply = buffer;
  uint32_t second = size;
  result = GuardedDuoCall(trace, L"DUOGetStatus(2nd)", [&] { return duo_.getStatus(handle, buffer, &second); });
  // The reply cannot be longer than the buffer the library asked for.
  if (result > 0 && static_cast<uint32_t>(result) > size) result = static_cast<int32_t>(size);
  if (result <= 0) {
    // No reply after all: the buffer never reaches the caller.
    common::Memory().Free(buffer);
    *reply = nullptr;
  }
  return result;
}

// The order matters: the channel is closed while the library is still initialised, and the module
// goes last because the calls through duo_ run inside it. The results of both calls are dropped,
// so a failing clean-up does not replace the result of the read.
void CGetPrinterStatus::EndProc(common::UniqueModule& module, int32_t handle) {
  CTraceScope trace(L"CGetPrinterStatus::EndProc");
  // The library's handles start at 0: every one that was opened is closed.
  if (handle >= 0) GuardedDuoCall(trace, L"DUOCloseChannel;", [&] { return duo_.closeChannel(handle); });
  GuardedDuoCall(trace, L"DUORelease", [&] { return duo_.release(); });
  module.reset();
}

int CGetPrinterStatus::ProcMain(const std::wstring& printerName, uint8_t** reply) {
  CTraceScope trace(L"CGetPrinterStatus::ProcMain");
  if (printerName.empty()) return -50;
  if (!reply) return -51;
  *reply = nullptr;
  trace.Printf(L"PrinterName = %ls\n", printerName.c_str());

  common::UniqueModule module;
  int result = StartProc(printerName, module);
  // StartProc has already unloaded what it loaded, and there is no initialised library for EndProc
  // to release.
  if (result < 0) {
    trace.Printf(L"Error : StartProc() : %d\n", result);
    return result;
  }
  result = CheckModelID(printerName);
  if (result < 0) {
    trace.Printf(L"Error : CheckModelID() : %d\n", result);
    // No channel has been opened at this point; kNoChannel makes EndProc skip the close.
    EndProc(module, kNoChannel);
    return result;
  }
  result = SelectChannel(printerName);
  if (result <= 0) {
    trace.Printf(L"Error : SelectChannel() : %d\n", result);
    // A handle of 0 ends the read too, but it is a handle and is closed.
    EndProc(module, openHandle_);
    return result;
  }
  const int32_t handle = result;
  result = GetPrnStatus(handle, reply);
  // A size query that answered a length instead of asking for a buffer is
  // passed on as it stands: there is no reply to show then.
  if (result <= 0 || !*reply) {
    trace.Printf(L"Error : GetPrnStatus() : %d\n", result);
  } else {
    std::wstring text;
    // For the trace only: the text stops at the first zero byte, while the dump below covers the
    // full length.
    for (int i = 0; i < result && (*reply)[i]; ++i) text.push_back(static_cast<wchar_t>((*reply)[i]));
    trace.Printf(L"Status : %ls\n", text.c_str());
    trace.DumpBinary(*reply, static_cast<size_t>(result), 1, L"Binary_Data:");
    trace.Printf(L"StatusSize : %d\n", result);
  }
  // The reply lies in its own allocation and not in the library's memory, so it stays valid after
  // the unload.
  EndProc(module, handle);
  return result;
}

}  // namespace pellark
