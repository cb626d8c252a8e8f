// The per-ink chip query as the information exports reach it: it asks every
// slot's cartridge chip for its data and compares the chip's logo text.
// The library hands in CsicInkChipQuery; a worker given none uses
// NoInkChipQuery, which reports that there is no status to query.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/cartridge/csic_check_model.h"
#include "monitor/core/cartridge/csic_record.h"

namespace pellark {

class InkChipQuery {
 public:
  virtual ~InkChipQuery() = default;
  // Runs the query for the printer, with `profile` as its ink information
  // file: 0 done, else the check's result code.
  virtual int CheckComInkStatus(const std::wstring& printer, const std::wstring& profile) = 0;
  // The check's availability word.
  virtual uint32_t Availability() const = 0;
  // The nine logo-text flags (1 = error) and the nine chip records.
  virtual const uint32_t* LogoErrors() const = 0;
  virtual const CsicInfoRecord* Records() const = 0;
  // The slots' ink codes of the status the query ran on.
  virtual void InkCodes(uint16_t (&out)[kCsicSlots]) const = 0;
  // The cartridge name of the slot's chip; empty when there is none.
  virtual std::wstring CartridgeName(int slot) const = 0;
};

class NoInkChipQuery : public InkChipQuery {
 public:
  int CheckComInkStatus(const std::wstring&, const std::wstring&) override { return kCsicNoStatus; }
  uint32_t Availability() const override { return 0; }
  const uint32_t* LogoErrors() const override { return flags_; }
  const CsicInfoRecord* Records() const override { return records_; }
  std::wstring CartridgeName(int) const override { return std::wstring(); }
  void InkCodes(uint16_t (&out)[kCsicSlots]) const override {
    for (uint16_t& code : out) code = 0;
  }

 private:
  uint32_t flags_[kCsicSlots] = {};
  CsicInfoRecord records_[kCsicSlots];
};

}  // namespace pellark
