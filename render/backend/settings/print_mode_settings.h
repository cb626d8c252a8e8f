// The print mode of a job: its flag words split into booleans and checked,
// then the values that a fixed sequence of start ids selects from the type
// 3000 resources with the job's keys. Built once per job start; read by the
// command writers, the pass stage and the page stages.
#pragma once

#include <cstdint>

#include "render/backend/bindings/resource_finder.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/key_record.h"
#include "render/backend/settings/print_mode_values.h"
#include "render/backend/settings/selection_resources.h"
#include "render/backend/settings/value_list.h"

namespace chromel {

class PrintModeSettings {
 public:
  // Throws TextException "Illegal Parameter Exception" (bad flag
  // combination, ink set 0) or "Load Resource Exception" (a start id that is
  // missing, malformed or refused by its handler). `resources` is used only
  // while the constructor runs.
  PrintModeSettings(const JobDesc& desc, const ResourceFinder& resources);
  virtual ~PrintModeSettings() = default;
  PrintModeSettings(const PrintModeSettings&) = delete;
  PrintModeSettings& operator=(const PrintModeSettings&) = delete;

  const JobDesc& desc() const { return desc_; }
  const PrintModeValues& values() const { return values_; }
  const JobOptions& options() const { return options_; }

  bool Flag1(int bit) const { return bit >= 0 && bit < 11 && values_.flags1[bit] != 0; }
  bool Flag2(int bit) const { return bit >= 0 && bit < 32 && values_.flags2[bit] != 0; }

  // The selection keys of a start id; false for a start id that has none.
  bool BuildKeys(uint16_t startId, KeyRecord& keys) const;

 private:
  // 1 on success, 0 on failure (the failure is remembered).
  int32_t ApplyStart(uint16_t startId);
  // ApplyStart, throwing "Load Resource Exception" on failure.
  void Require(uint16_t startId);
  void ResolveBlockStarts();
  void ResolveOptionStart();

  bool HandleValues(uint16_t startId, ValueList& items);
  bool Handle20050(const ValueList& items);
  bool Handle20000(const ValueList& items);
  bool HandleMode(const ValueList& items);
  bool Handle21000(ValueList& items);
  bool Handle25000(const ValueList& items);
  bool Handle26000(const ValueList& items);
  void Handle27000(const ValueList& items);
  void Handle27500(const ValueList& items);

  const ResourceFinder* resources_;  // only during construction
  JobDesc desc_;
  JobOptions options_;
  int32_t keyByteCount_ = 0;  // the JobKeyDesc's key bytes, copied
  uint8_t keyBytes_[7] = {};
  PrintModeValues values_;
};

}  // namespace chromel
