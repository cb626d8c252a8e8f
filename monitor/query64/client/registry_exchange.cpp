/*
 * Carries a query through a printer's registry key: WriteRequest stores the request number there,
 * Run starts the helper program and waits for it, and the Read methods take the answer from the
 * same key. KeyValues adapts an open key to the reply reader, which decides whether the values
 * form an answer. The driver name that Run learns is kept in driver_ and is what ReadStatus checks
 * a reply against, so a status read depends on an earlier Run. The key is opened anew by each
 * method that touches it.
 */
#include "monitor/query64/client/registry_exchange.h"

#include <winspool.h>

#include <vector>

#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/query64/bridge/session_start.h"
#include "monitor/query64/client/exchange_names.h"
#include "monitor/query64/client/reply_reader.h"

namespace ferrox {
namespace {

// Copies unit by unit: wchar_t is 16 bits on Windows, so surrogate pairs pass through unchanged.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string Utf16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// The reply values of an open key.
class KeyValues : public ReplyValues {
 public:
  explicit KeyValues(const pellark::CRedirRegKey& key) : key_(key) {}
  bool Dword(const char* name, uint32_t& value) const override {
    std::vector<uint8_t> bytes;
    DWORD type = 0;
    // The registry stores a value's type apart from its bytes, so REG_DWORD alone does not promise
    // four of them; the size check keeps bytes[3] in range.
    if (!key_.QueryBoundedValue(WideName(name).c_str(), 4, type, bytes) || type != REG_DWORD || bytes.size() != 4) {
      return false;
    }
    // Lowest byte first: 02 12 00 00 gives 0x1202. The top byte is widened to unsigned before its
    // shift, because 0x80 or more would reach the sign bit of an int.
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
  }
  bool Bytes(const char* name, size_t maxBytes, std::vector<uint8_t>& bytes) const override {
    DWORD type = 0;
    // The registry type is dropped here; the reader judges these values by size and content.
    return key_.QueryBoundedValue(WideName(name).c_str(), maxBytes, type, bytes);
  }

 private:
  static std::wstring WideName(const char* name) { return std::wstring(name, name + strlen(name)); }
  // Borrowed, not owned: the key must outlive this object, as the local keys in ReadStatus and
  // ReadPic do.
  const pellark::CRedirRegKey& key_;
};

// "DriverName" goes with the rest: without it ReadStatusReply refuses the key, so an old status
// cannot be taken for a new one.
const wchar_t* const kStatusValues[] = {L"Length", L"Data", L"Sign", L"Genuine", L"DriverName"};
// The counts are deleted with their data: a count left behind would pair
// with the next reply's data.
const wchar_t* const kInfoValues[] = {L"PicResultSign", L"PicResult",        L"PicLevel",        L"PicSupportLevel",
                                      L"PicData",       L"PicDataLength",    L"PicMonitor",      L"PicTimer",
                                      L"PicColorCode",  L"PicIcData",        L"PicIcDataLength", L"PicTankData",
                                      L"PicTankDataLength", L"PicResultColorCode", L"PicNo",     L"PicIcNum",
                                      L"PicTankNum"};

// False when the spooler read fails or the name is missing or empty; an empty name would make the
// helper's key path the bare prefix.
bool DriverNameOf(const std::wstring& printer, std::wstring& driver) {
  std::vector<unsigned char> buffer;
  if (pellark::ReadPrinterDriverInfo3(printer, pellark::PrinterAccess::kUse, buffer) != pellark::SpoolerRead::kRead) {
    return false;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // pName points to text the spooler placed in the same buffer, so it is copied out before the
  // buffer goes.
  driver = info->pName ? info->pName : L"";
  return !driver.empty();
}

// Both branches ask for the 32-bit view and differ in whether the redirection applies. A missing
// value comes back as the empty default, which GetHelperPath takes as "not found here".
std::wstring HelperPathThrough(bool redirected, const std::wstring& keyPath) {
  if (redirected) {
    pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, kExchangeReadAccess);
    return key.QueryStringValue(L"VQ64EXE", L"", 260);
  }
  pellark::CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, kExchangeReadAccess);
  return key.QueryString(L"VQ64EXE", L"", 260);
}

}  // namespace

int LoadRedirectionForPrinter(const wchar_t* printer) {
  return pellark::LoadRegistryRedirection(pellark::kRedirByPrinter, printer, pellark::kRedirNames64);
}

void UnloadRedirection() { pellark::UnloadRegistryRedirection(); }

bool GetHelperPath(const std::wstring& driver, std::wstring& path, bool allowRedirected) {
  const std::wstring keyPath = Wide(kDriverKeyPrefix) + driver;
  // Cleared first, since the direct lookup below runs on an empty path and old content would count
  // as a path found.
  path.clear();
  if (allowRedirected && pellark::RedirectionInUse()) path = HelperPathThrough(true, keyPath);
  if (path.empty()) path = HelperPathThrough(false, keyPath);
  return !path.empty();
}

RegistryExchange::RegistryExchange(std::wstring printer, ProgramStarter& starter, DWORD waitMs)
    : printer_(std::move(printer)), starter_(starter), waitMs_(waitMs) {}

std::wstring RegistryExchange::KeyPath() const {
  return Wide(kReplyRoot) + L"\\" + Wide(GetReplyKeyName(Utf16(printer_)));
}

void RegistryExchange::WriteRequest(const QueryRequest& request) {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath().c_str(), true, kExchangeWriteAccess);
  // Functions 1 to 4 carry a level and 6 a colour code; the status read (0) and the timer query
  // (5) store nothing. ReadPicReply hands these numbers back as askedLevel and askedColorCode.
  if (request.function >= kPicRkvSpec && request.function <= kPicInkStatusEx) {
    key.SetDword(L"PicLevel", request.parameter);
  } else if (request.function == kPicInkName) {
    key.SetDword(L"PicColorCode", request.parameter);
  }
}

bool RegistryExchange::Run(const QueryRequest& request) {
  std::wstring path;
  // A service runs the program with its own rights or the console user's: a
  // path from the per-user redirection, which that user may write, is not
  // taken then; the machine key's is.
  if (!DriverNameOf(printer_, driver_) || !GetHelperPath(driver_, path, !IsCallerLocalSystem())) return false;
  std::u16string line;
  // When no command line can be built, nothing is started and the reply key stays as it was.
  if (!BuildQueryCommandLine(Utf16(path), Utf16(printer_), request, line)) return false;
  return starter_.StartAndWait(path, Wide(line), waitMs_);
}

bool RegistryExchange::ReadStatus(StatusReply& reply) {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath().c_str(), false, kExchangeReadAccess);
  if (!key.IsOpen()) return false;
  // Until a Run has filled driver_ it is empty, and ReadStatusReply refuses an empty driver name
  // whatever the key holds.
  return ReadStatusReply(KeyValues(key), Utf16(driver_), reply);
}

bool RegistryExchange::ReadPic(int function, PicReply& reply) {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath().c_str(), false, kExchangeReadAccess);
  if (!key.IsOpen()) return false;
  // Needs no driver name: the reply is matched by "PicNo" against `function` instead.
  return ReadPicReply(KeyValues(key), function, reply);
}

void RegistryExchange::DeleteStatusValues() {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath().c_str(), false, kExchangeWriteAccess);
  for (const wchar_t* name : kStatusValues) key.DeleteValue(name);
}

// The list includes "PicLevel" and "PicColorCode", so calling this after WriteRequest removes the
// request's own number as well.
void RegistryExchange::DeleteInfoValues() {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath().c_str(), false, kExchangeWriteAccess);
  for (const wchar_t* name : kInfoValues) key.DeleteValue(name);
}

void RegistryExchange::DeleteAll() {
  DeleteStatusValues();
  DeleteInfoValues();
  const std::wstring root = Wide(kReplyRoot);
  {
    // The inner block ends the life of `parent` before the root it refers to is deleted from one
    // level up.
    pellark::CRedirRegKey parent(HKEY_LOCAL_MACHINE, root.c_str(), false, kExchangeWriteAccess);
    parent.DeleteKeyTree(Wide(GetReplyKeyName(Utf16(printer_))).c_str());
    // An empty name for subkey 0 means that no subkey is left. A root that did not open tells
    // nothing about other printers, so it is left alone too.
    if (!parent.IsOpen() || !parent.EnumSubkey(0).empty()) return;
  }
  // No other printer's key is left: the parent goes too.
  pellark::CRedirRegKey rkv(HKEY_LOCAL_MACHINE, L"Software\\NAVIR\\RKV3", false, kExchangeWriteAccess);
  rkv.DeleteKeyTree(L"PRNSTATUS");
}

}  // namespace ferrox
