// The information exports' per-ink chip query over the cartridges' chip
// check: every slot's chip asked, its logo text compared, the records and
// the status's ink codes kept for the caller, cartridge names from the
// profile of the last query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_check_loop.h"
#include "monitor/core/cartridge/csic_ii_status_check.h"
#include "monitor/core/info/ink_chip_query.h"

namespace pellark {

class CsicInkChipQuery : public InkChipQuery {
 public:
  // `loop`: the hidden dialog the check runs in; null runs it without a window.
  explicit CsicInkChipQuery(CsicCheckLoop* loop = nullptr, CDuoApiBase* base = &CDuoApiBase::Instance())
      : loop_(loop), base_(base) {}

  // Every slot is asked, whatever the status's check mask says.
  int CheckComInkStatus(const std::wstring& printer, const std::wstring& profile) override;
  // The number of slots whose logo text was compared.
  uint32_t Availability() const override { return availability_; }
  const uint32_t* LogoErrors() const override { return flags_; }
  const CsicInfoRecord* Records() const override { return records_; }
  void InkCodes(uint16_t (&out)[kCsicSlots]) const override;
  std::wstring CartridgeName(int slot) const override;

 private:
  CsicCheckLoop* loop_;
  CDuoApiBase* base_;
  std::wstring profile_;
  uint32_t availability_ = 0;
  uint32_t flags_[kCsicSlots] = {};
  CsicInfoRecord records_[kCsicSlots];
  uint16_t inkCodes_[kCsicSlots] = {};
};

}  // namespace pellark
