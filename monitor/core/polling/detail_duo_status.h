// The status window's polling loop: once a second it decides whether a poll
// is due. While a job prints it leaves the printer to the printing side and
// only looks whether a new reply was handed over in the registry; otherwise
// it checks once that the printer is the expected model, opens a status
// channel, reads the status and hands the reply over in the registry. Every
// poll ends in one announcement whose word parameter is the result.
#pragma once

#include <atomic>
#include <string>

#include "monitor/core/polling/duo_stat_channel.h"

namespace pellark {

constexpr int32_t kDefaultNormalIntervalSeconds = 5;
constexpr int32_t kDefaultSlowIntervalSeconds = 30;
constexpr DWORD kPollTickMs = 1000;

class CDetailDuoStatus : public CDuoStatChannel {
 public:
  CDetailDuoStatus(int32_t kind, const wchar_t* name, CDuoApiBase* base = &CDuoApiBase::Instance());
  ~CDetailDuoStatus() override;

  // 0 while the thread runs; else, once a thread told to stop has ended
  // (it reads these texts), stores the non-null texts and the map name
  // "K_RKVS_" + mapSource (backslashes as slashes) and answers 1.
  int Initialize(const wchar_t* printer, const wchar_t* port, const wchar_t* model, const wchar_t* mapSource);
  // Values other than 0 replace the normal (local) and slow (network)
  // periods, in seconds.
  void SetPollInterval(int32_t normal, int32_t slow);

  // 1 when the printing side's mapping exists (it can be opened for
  // reading, or exists but is another account's).
  int IsPrinting() const;
  // 0 when not printing, else the printing-state result of "ComStatus".
  int CheckPrintingState() const;
  // 1 the device ID names the model, -1 it names none, -2 another.
  int CheckModelIDFromDUOAPI();

  // While printing: 1 when a reply stands in the registry, else -1.
  // Otherwise the library's status, handed over in the registry: 1 stored,
  // 0 nothing new, -2 the special state or no memory, -1 failure.
  int GetPrinterStatus() override;
  uint32_t EnumChannel(size_t index) override;

  const std::wstring& MonitorMapName() const { return mapName_; }
  int32_t NormalInterval() const { return normal_.load(); }
  int32_t SlowInterval() const { return slow_.load(); }
  bool PrintingFlag() const { return printing_.load(); }
  // The window's guess until the next poll looks for itself.
  void SetPrintingFlag(bool printing) { printing_.store(printing); }

 protected:
  void DuoStatusThreadMain() override;

 private:
  // One poll (steps of the loop) and the next period in ticks; false when
  // the thread must leave at once without touching this object again.
  bool Poll(bool& modelConfirmed, int32_t& period);
  int PrintingStateResult() const;

  std::wstring printer_;
  std::wstring port_;
  std::wstring model_;
  std::wstring mapName_;
  std::atomic<bool> printing_{false};
  std::atomic<int32_t> normal_{kDefaultNormalIntervalSeconds};
  std::atomic<int32_t> slow_{kDefaultSlowIntervalSeconds};
};

// The printing-state result of a "ComStatus" value: 1 gives 1, 2 gives 0,
// 0 gives -1, 3 -2, 4 -3, 5 -4, anything else 0.
int PrintingStateFromComStatus(DWORD comStatus);

}  // namespace pellark
