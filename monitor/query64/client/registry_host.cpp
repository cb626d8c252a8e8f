/*
 * Puts the spooler, the registry and the helper's start behind the TovelHost interface. The host
 * keeps no printer, driver or reply between calls: the caller passes the names each time, and what
 * links one call to the next is the registry's content and the redirection that
 * LoadRedirectionForPrinter sets up. A reply is read through the object OpenReply hands out, which
 * holds its key open for as long as the caller keeps it.
 */
#include "monitor/query64/client/registry_host.h"

#include <winspool.h>

#include <cstring>
#include <vector>

#include "common/byte_reader.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/query64/bridge/session_start.h"
#include "monitor/query64/client/exchange_names.h"

namespace ferrox {
namespace {

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string Utf16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
// Widens byte by byte, which is right for ASCII names such as the reply values'.
std::wstring WideName(const char* name) { return std::wstring(name, name + std::strlen(name)); }

std::wstring KeyPath(const std::u16string& keyName) { return Wide(kReplyRoot) + L"\\" + Wide(keyName); }

// The reply values of an open key, which it owns.
class KeyValues : public ReplyValues {
 public:
  // Opening can fail without an exception here, so IsOpen has to be asked before the values are
  // used; OpenReply does that.
  explicit KeyValues(const std::u16string& keyName)
      : key_(HKEY_LOCAL_MACHINE, KeyPath(keyName).c_str(), false, kExchangeReadAccess) {}
  bool IsOpen() const { return key_.IsOpen(); }
  bool Dword(const char* name, uint32_t& value) const override {
    std::vector<uint8_t> bytes;
    DWORD type = 0;
    // Both type and size must fit: LoadU32LE below takes four bytes from the buffer without
    // knowing its length.
    if (!key_.QueryBoundedValue(WideName(name).c_str(), 4, type, bytes) || type != REG_DWORD || bytes.size() != 4) {
      return false;
    }
    value = common::LoadU32LE(bytes.data());
    return true;
  }
  bool Bytes(const char* name, size_t maxBytes, std::vector<uint8_t>& bytes) const override {
    DWORD type = 0;
    return key_.QueryBoundedValue(WideName(name).c_str(), maxBytes, type, bytes);
  }

 private:
  // Values are queried on each call and not cached, so two reads may see different states while
  // the helper is still writing.
  pellark::CRedirRegKey key_;
};

}  // namespace

int LoadRedirectionForPrinter(const wchar_t* printer) {
  return pellark::LoadRegistryRedirection(pellark::kRedirByPrinter, printer, pellark::kRedirNames64);
}

void UnloadRedirection() { pellark::UnloadRegistryRedirection(); }

// An empty result stands for a failed spooler read as well as for a driver without a name; the
// caller cannot tell them apart.
std::u16string RegistryTovelHost::PrinterDriverName(const std::u16string& printer) {
  std::vector<unsigned char> buffer;
  if (pellark::ReadPrinterDriverInfo3(Wide(printer), pellark::PrinterAccess::kUse, buffer) !=
      pellark::SpoolerRead::kRead) {
    return u"";
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  return info->pName ? Utf16(info->pName) : u"";
}

// Looks in one place per call, with no fallback from the redirected key to the plain one: the
// order of the two lookups is the caller's.
std::u16string RegistryTovelHost::HelperPathValue(const std::u16string& driver, bool redirected) {
  const std::wstring keyPath = Wide(kDriverKeyPrefix) + Wide(driver);
  // 260 bytes: a text of 130 characters or more reads as missing.
  if (redirected) {
    pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, kExchangeReadAccess);
    return Utf16(key.QueryStringValue(L"VQ64EXE", L"", 260));
  }
  pellark::CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, kExchangeReadAccess);
  return Utf16(key.QueryString(L"VQ64EXE", L"", 260));
}

bool RegistryTovelHost::RedirectionInUse() { return pellark::RedirectionInUse(); }

bool RegistryTovelHost::CallerIsLocalSystem() { return IsCallerLocalSystem(); }

bool RegistryTovelHost::StartTovelHelper(const std::u16string& program, const std::u16string& commandLine) {
  // The wait is asked for at each start, so a changed setting applies from the next start on.
  return starter_.StartTovelHelper(Wide(program), Wide(commandLine), waitMs_());
}

std::unique_ptr<ReplyValues> RegistryTovelHost::OpenReply(const std::u16string& keyName) {
  auto values = std::make_unique<KeyValues>(keyName);
  // Null means that the printer's reply key could not be opened, which differs from an open key
  // with values missing.
  if (!values->IsOpen()) return nullptr;
  return values;
}

// Opens the key for this one number, so a reader may see the first of several numbers before the
// others are stored.
void RegistryTovelHost::SetDword(const std::u16string& keyName, const char* name, uint32_t value) {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath(keyName).c_str(), true, kExchangeWriteAccess);
  key.SetDword(WideName(name).c_str(), value);
}

void RegistryTovelHost::DeleteValues(const std::u16string& keyName, const std::vector<const char*>& names) {
  pellark::CRedirRegKey key(HKEY_LOCAL_MACHINE, KeyPath(keyName).c_str(), false, kExchangeWriteAccess);
  // Without an open key there is nothing to delete from, and the names are skipped.
  if (!key.IsOpen()) return;
  for (const char* name : names) key.DeleteValue(WideName(name).c_str());
}

void RegistryTovelHost::DeleteReplyKey(const std::u16string& keyName) {
  const std::wstring root = Wide(kReplyRoot);
  {
    // Scoped so that `parent` is gone before the root itself is deleted through the key above it.
    pellark::CRedirRegKey parent(HKEY_LOCAL_MACHINE, root.c_str(), false, kExchangeWriteAccess);
    parent.DeleteKeyTree(Wide(keyName).c_str());
    // With reply keys A and B, deleting A still finds B as subkey 0 and stops here; deleting B
    // then finds none and goes on to remove the root.
    if (!parent.IsOpen() || !parent.EnumSubkey(0).empty()) return;
  }
  // No other printer's key is left: the root goes too.
  pellark::CRedirRegKey rkv(HKEY_LOCAL_MACHINE, L"Software\\NAVIR\\RKV3", false, kExchangeWriteAccess);
  rkv.DeleteKeyTree(L"PRNSTATUS");
}

}  // namespace ferrox
