/*
 * Answers what the exports and status windows ask about the current printer, deciding at each read
 * whether the calling thread's export call or the whole process supplies the value. Description
 * and settings are written to the thread's ExportCallView first and then, under the lock, to the
 * context; their readers ask the view first and fall back to the locked copy. Resource and bitmap
 * modules follow the same split: ModuleSourceScope enters them in both places and takes them out
 * of both when it ends. The status number, table mapping, driver key and period have no per-call
 * half.
 */
#include "monitor/core/context/monitor_context.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/context/context_duo_source.h"
#include "monitor/core/datafile/os_version.h"

namespace pellark {
namespace {

// Null until SetOwnModule stores a handle; OwnModule then finds the module by address instead.
// Atomic because it is read without the context's lock.
std::atomic<HMODULE> g_ownModule{nullptr};

// A failed version query gives 0, the same answer as a platform other than NT.
int32_t QueryNt() {
  const OsVersion os = QueryOsVersion();
  return os.valid && os.platformId == kPlatformNt ? 1 : 0;
}

}  // namespace

void SetOwnModule(HMODULE module) { g_ownModule.store(module); }

HMODULE OwnModule() {
  HMODULE module = g_ownModule.load();
  if (module) return module;
  // Linked into a program rather than the library: the module holding this
  // code.
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  // The lookup leaves the module's reference count alone, so the caller has nothing to free. The
  // handle is not stored, so the next call looks it up again.
  return module;
}

// The platform is asked for once and kept in a const member, which is why IsNt can read it without
// the lock.
CMonitorContext::CMonitorContext() : nt_(QueryNt()) {}

// The table mapping closes with the context; the description's redirection
// binding is not the context's: the library's entry has given it back
// before (dllmain.cpp).
CMonitorContext::~CMonitorContext() = default;

CMonitorContext& GetMonitorContext() {
  // Destroyed when the library is unloaded: that closes the window table
  // mapping, and nothing else.
  static CMonitorContext context;
  // Threads that arrive while the binding is being made wait in call_once, so no caller gets the
  // context before the library source is set.
  static std::once_flag bound;
  std::call_once(bound, [] {
    // The process-wide binding of the bidirectional library loads the file
    // that the current printer's driver names.
    CDuoApiBase::Instance().SetLibrarySource(std::make_shared<ContextDuoLibrarySource>());
  });
  return context;
}

int CMonitorContext::SetPrinterInformation(const std::wstring& printer, const std::wstring& driver,
                                           const std::wstring& port, const std::wstring& model,
                                           const std::wstring& profile, const std::wstring& resource, int* created) {
  // The steps run on a private copy with no lock held. Two threads describing printers at once
  // each store a whole description, and the later store wins.
  CBaseInfo info = BaseInfo();
  const int state = info.SetPrinterInformation(printer, driver, port, model, profile, resource, created);
  // Stored whatever the state is: after a failure too, readers get what the steps left and not the
  // former description.
  ReplaceBaseInfo(info);
  return state;
}

CBaseInfo CMonitorContext::BaseInfo() const {
  if (const CBaseInfo* own = ExportCallView::CallDescription()) return *own;
  std::lock_guard<std::mutex> lock(lock_);
  return baseInfo_;
}

void CMonitorContext::ReplaceBaseInfo(const CBaseInfo& info) {
  if (ExportCallView* view = ExportCallView::Current()) view->SetDescription(info);
  std::lock_guard<std::mutex> lock(lock_);
  baseInfo_ = info;
}

int CMonitorContext::IsEnablePrnInfo() const {
  if (const CBaseInfo* own = ExportCallView::CallDescription()) return own->IsEnablePrnInfo();
  std::lock_guard<std::mutex> lock(lock_);
  return baseInfo_.IsEnablePrnInfo();
}

void CMonitorContext::ReadModelSettings(const std::wstring& section, const std::wstring& profile) {
  // Filled from scratch, with the defaults ModelSettings itself starts with. A profile without the
  // section therefore gives INKCOLORNUM 4 and 0 for the rest, and no number of the model read
  // before stays.
  ModelSettings read;
  auto number = [&](const wchar_t* key, int def) {
    return static_cast<int32_t>(::GetPrivateProfileIntW(section.c_str(), key, def, profile.c_str()));
  };
  read.INKCOLORNUM = number(L"INKCOLORNUM", 4);
  read.SetupUtility = number(L"SetupUtility", 0);
  read.Language = number(L"Language", 0);
  read.SendRScommand = number(L"SendRScommand", 0);
  read.CommErrDisableTime = number(L"CommErrDisableTime", 0);
  read.MaintenanceTankNum = number(L"MaintenanceTankNum", 0);
  read.InkTankViewCtrl = number(L"InkTankViewCtrl", 0);
  if (ExportCallView* view = ExportCallView::Current()) view->SetSettings(read);
  std::lock_guard<std::mutex> lock(lock_);
  settings_ = read;
}

ModelSettings CMonitorContext::Settings() const {
  if (const ModelSettings* own = ExportCallView::CallSettings()) return *own;
  std::lock_guard<std::mutex> lock(lock_);
  return settings_;
}

int32_t CMonitorContext::LastStatusNo() const {
  std::lock_guard<std::mutex> lock(lock_);
  return lastStatusNo_;
}

void CMonitorContext::SetLastStatusNo(int32_t value) {
  std::lock_guard<std::mutex> lock(lock_);
  lastStatusNo_ = value;
}

HMODULE CMonitorContext::GetModuleHandle() const { return OwnModule(); }

CMonitorContext::ModuleSources CMonitorContext::Sources() const {
  ModuleSources sources;
  // The call's pair is taken whole: a null in it stays null and is not filled from the
  // process-wide pair.
  if (ExportCallView::CallModules(&sources)) return sources;
  std::lock_guard<std::mutex> lock(lock_);
  return modules_;
}

HMODULE CMonitorContext::GetResourceModule() const {
  const ModuleSources sources = Sources();
  return sources.resource ? sources.resource : OwnModule();
}

void CMonitorContext::SetResourceModule(HMODULE module) {
  std::lock_guard<std::mutex> lock(lock_);
  modules_.resource = module;
  // With owner 0, a scope that was in place before no longer matches in RemoveModuleSources, so
  // its end does not overwrite the module set here.
  modulesOwner_ = 0;
}

HMODULE CMonitorContext::GetBitmapModule() const {
  // Both handles come from one snapshot, so the fallback to the resource module cannot mix two
  // scopes' pairs.
  const ModuleSources sources = Sources();
  if (sources.bitmap) return sources.bitmap;
  return sources.resource ? sources.resource : OwnModule();
}

void CMonitorContext::SetBitmapModule(HMODULE module) {
  std::lock_guard<std::mutex> lock(lock_);
  modules_.bitmap = module;
  modulesOwner_ = 0;
}

uint64_t CMonitorContext::InstallModuleSources(ModuleSources sources) {
  std::lock_guard<std::mutex> lock(lock_);
  Installed entry;
  // Counting starts at 1, which leaves 0 free to mean modules set directly.
  entry.id = ++lastInstalled_;
  entry.found = modules_;
  entry.foundOwner = modulesOwner_;
  installed_.push_back(entry);
  modules_ = sources;
  modulesOwner_ = entry.id;
  return entry.id;
}

// Say M0 was set directly, scope 1 put M1 in place and scope 2 then M2, having found M1 from owner
// 1. If scope 1 ends first, scope 2's record is changed to M0 with owner 0, and M2 stays in place.
// When scope 2 ends, M0 comes back and M1 is never named again.
void CMonitorContext::RemoveModuleSources(uint64_t id) {
  std::lock_guard<std::mutex> lock(lock_);
  auto gone = installed_.begin();
  while (gone != installed_.end() && gone->id != id) ++gone;
  // An id that is not in the list changes nothing.
  if (gone == installed_.end()) return;
  // Copied out because the erase below invalidates the entry.
  const Installed removed = *gone;
  installed_.erase(gone);
  // Scopes that found this one's modules find what this one found: scopes
  // of several threads need not end in the order they began.
  for (Installed& other : installed_) {
    if (other.foundOwner != removed.id) continue;
    other.found = removed.found;
    other.foundOwner = removed.foundOwner;
  }
  // Another scope's modules, or modules set directly, are in place now; they stay.
  if (modulesOwner_ != removed.id) return;
  modules_ = removed.found;
  modulesOwner_ = removed.foundOwner;
}

// The lambda runs before the new pair is installed, so it still sees the call's former modules.
// With resource R, a null bitmap and a call that holds bitmap B, the pair is {R, B}; outside a
// call it is {R, null}.
ModuleSourceScope::ModuleSourceScope(CMonitorContext& context, HMODULE resource, HMODULE bitmap)
    : ModuleSourceScope(context, [&] {
        // Only what this thread's call put in place itself stays: the
        // process-wide modules may be another thread's, freed while in use.
        ModuleSources own;
        ExportCallView::CallModules(&own);
        return ModuleSources{resource ? resource : own.resource, bitmap ? bitmap : own.bitmap};
      }()) {}

ModuleSourceScope::ModuleSourceScope(CMonitorContext& context, ModuleSources sources)
    : context_(context), installed_(context.InstallModuleSources(sources)), view_(ExportCallView::Current()) {
  if (view_) viewPrevious_ = view_->ExchangeModules({true, sources});
}

// The call gets back exactly what it had, since its scopes nest on one thread. The process-wide
// half is removed by id, because scopes of other threads may have been put on top meanwhile.
ModuleSourceScope::~ModuleSourceScope() {
  if (view_) view_->ExchangeModules(viewPrevious_);
  context_.RemoveModuleSources(installed_);
}

void CMonitorContext::KeepTableMapping(common::UniqueHandle mapping) {
  std::lock_guard<std::mutex> lock(lock_);
  tableMapping_ = std::move(mapping);
}

// Moves the handle out, so closing the mapping becomes the caller's task and no longer the
// context's.
common::UniqueHandle CMonitorContext::TakeTableMapping() {
  std::lock_guard<std::mutex> lock(lock_);
  return std::move(tableMapping_);
}

bool CMonitorContext::HoldsTableMapping() const {
  std::lock_guard<std::mutex> lock(lock_);
  return static_cast<bool>(tableMapping_);
}

std::wstring CMonitorContext::CommonKey() const {
  std::lock_guard<std::mutex> lock(lock_);
  return commonKey_;
}

void CMonitorContext::SetCommonKey(const std::wstring& key) {
  std::lock_guard<std::mutex> lock(lock_);
  commonKey_ = key;
}

// Reads 0 until a period has been set.
int32_t CMonitorContext::TimerDef() const {
  std::lock_guard<std::mutex> lock(lock_);
  return timerDef_;
}

void CMonitorContext::SetTimerDef(int32_t seconds) {
  std::lock_guard<std::mutex> lock(lock_);
  timerDef_ = seconds;
}

}  // namespace pellark
