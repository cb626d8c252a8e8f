/*
 * Finds a driver's support web address by loading a helper library named in the driver data file
 * and asking it once. Construction resolves the data file and model name; GetLunveyUrl gives up at
 * once if the model name is empty, then resolves the library path, loads it and queries it. The
 * answer is copied into url_ before the library's block is released and the library unloaded, and
 * the caller's buffer is filled from that copy. A caller told its buffer is too small calls again,
 * which repeats the load and the query.
 */
#include "monitor/core/install/lunvey_url.h"

#include <cstring>
#include <cwchar>

#include "common/win32/library_loader.h"
#include "monitor/core/install/driver_data_file.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/lunvey_types.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// The module's URL: at most `length` characters, and never past its first
// zero; a block the module made with GlobalAlloc also bounds it by its size.
size_t UrlCharacters(const wchar_t* url, int32_t length, bool globalBlock) {
  // The caller has already rejected lengths of 0 or less, so this cast cannot turn a negative
  // length into a huge limit.
  size_t limit = static_cast<size_t>(length);
  if (globalBlock) {
    const SIZE_T bytes = ::GlobalSize(reinterpret_cast<HGLOBAL>(const_cast<wchar_t*>(url)));
    // A 10-byte block holds five characters, so a reported length of 8 is cut to 5.
    if (bytes / sizeof(wchar_t) < limit) limit = bytes / sizeof(wchar_t);
  }
  return ::wcsnlen(url, limit);
}

}  // namespace

CLunveyUrl::CLunveyUrl(const std::wstring& printer) : printer_(printer) { ReadModelName(); }

bool CLunveyUrl::ReadModelName() {
  modelName_.clear();
  std::wstring driver;
  if (!GetDriverDataFile(printer_, dataFile_, &driver)) return false;
  modelName_ = ReadDriverDataKey(dataFile_, L"ModelNameI");
  // The fallback needs the driver name; without one the model name stays empty and GetLunveyUrl
  // returns 1.
  if (modelName_.empty() && !driver.empty()) modelName_ = ReadDriverDataKey(dataFile_, L"DeviceName", driver.c_str());
  return !modelName_.empty();
}

int CLunveyUrl::GetUrlModulePath(std::wstring& out) const {
  out.clear();
  if (dataFile_.empty()) return 0;
  std::wstring name = ReadDriverDataKey(dataFile_, L"LunveyModuleI32");
  if (name.empty()) name = ReadDriverDataKey(dataFile_, L"LunveyModuleI");
  if (name.empty()) return 0;
  const size_t slash = dataFile_.rfind(L'\\');
  const std::wstring path = (slash == std::wstring::npos ? std::wstring() : dataFile_.substr(0, slash + 1)) + name;
  if (!FitsPathBuffer(path)) return 0;
  out = path;
  return 1;
}

int CLunveyUrl::GetLunveyUrl(wchar_t* out, const wchar_t* parameter, int32_t category, int32_t* sizeBytes) {
  CTraceScope trace(L"CLunveyUrl::GetLunveyUrl");
  if (!sizeBytes || *sizeBytes < 0) return 1;
  std::wstring path;
  if (printer_.empty() || modelName_.empty() || !GetUrlModulePath(path)) return 1;
  trace.Printf(L"Module : %ls\n", path.c_str());
  common::UniqueModule module = common::LoadOutsideModule(path);
  if (!module) return 1;
  auto getUrl = reinterpret_cast<XW_GetURLWProc>(::GetProcAddress(module.get(), "XW_GetURLW"));
  auto freeUrl = reinterpret_cast<XW_freeWProc>(::GetProcAddress(module.get(), "XW_freeW"));
  if (!getUrl) return 1;
  wchar_t* url = nullptr;
  const int32_t length = getUrl(category, modelName_.c_str(), parameter ? parameter : L"", &url);
  trace.Printf(L"URL : %p, length : %d\n", static_cast<void*>(url), static_cast<int>(length));
  if (length <= 0 || !url) return 1;
  const size_t chars = UrlCharacters(url, length, !freeUrl);
  // One extra character for the terminator: 20 characters need 42 bytes. The copy leaves it out,
  // and GMEM_ZEROINIT supplies it.
  const size_t bytes = (chars + 1) * sizeof(wchar_t);
  url_.reset(::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
  if (url_) std::memcpy(url_.get(), url, chars * sizeof(wchar_t));
  // The block is released even when the copy could not be allocated, and before the module goes,
  // because freeUrl is code inside that module.
  if (freeUrl) {
    freeUrl(url);
  } else {
    ::GlobalFree(reinterpret_cast<HGLOBAL>(url));
  }
  module.reset();
  if (!url_) return 1;
  // A null `out` counts as too small, so it serves as a size query.
  if (static_cast<size_t>(*sizeBytes) < bytes || !out) {
    *sizeBytes = static_cast<int32_t>(bytes);
    return 2;
  }
  std::memcpy(out, url_.get(), bytes);
  *sizeBytes = static_cast<int32_t>(bytes);
  return 0;
}

}  // namespace pellark
