// The command exchange with network print servers: on the network channel a
// print server whose device ID lists "D4" among its command sets and that
// answers an SNMP-wrapped status request takes every command inside an SNMP
// GetRequest, and its replies come back as the value of the response's
// single variable binding. Also builds the job-reset frame in its three
// forms.
#pragma once

#include <atomic>
#include <cstdint>

#include "monitor/core/command/command_frames.h"
#include "monitor/core/command/duo_api_ex.h"
#include "monitor/core/command/print_server_types.h"
#include "monitor/core/protocol/snmp_settings.h"

namespace pellark {

class CDuoApiEx2 : public CDuoApiEx {
 public:
  CDuoApiEx2(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base = &CDuoApiBase::Instance());
  ~CDuoApiEx2() override = default;

  // On the network channel: receives with 2-second time-outs and unwraps the
  // SNMP response (no reply on any decoding failure). Else the local form.
  int32_t GetPrinterReply(ReplyBytes* reply) override;
  // -16 closed; the SNMP-wrapped "ex" on the network channel of an SNMP
  // print server; the plain "ex" on channel 0x10000005; else -1.
  int32_t GetCsicReplacementReset(ReplyBytes* reply) override;

  // Judges the print-server type on the network channel (-1 elsewhere, or
  // when the device ID's "CMD:" field is empty or lacks "D4").
  int CheckPrintServer();
  int GetPrintServerType() const { return printServerType_.load(); }
  int LastSnmpErrorStatus() const { return snmpErrorStatus_; }

  // Sends "st" SNMP-wrapped; the reply length or a negative code.
  int32_t GetPrinterStatus(ReplyBytes* reply);

  // A frame SNMP-wrapped in the command form; false when it does not fit.
  bool WrapCommand(const FrameBytes& frame, FrameBytes& out) const;

  // The three forms of "rj"; false (nothing built) when the frame does not
  // fit its form. `nameLength` must already be bounded by the bytes present.
  static bool BuildLocalRJcommand(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                                  FrameBytes& out);
  bool BuildNetWkRJcommand(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                           FrameBytes& out) const;
  bool BuildNetWkRJcommandMibD4(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                                FrameBytes& out) const;

  void SetSnmpSettings(const SnmpSettings& settings) { snmp_ = settings; }

 protected:
  std::atomic<int> printServerType_{kPrintServerNotJudged};  // judged on the worker, read by queueing callers
  int snmpErrorStatus_ = 0;
  SnmpSettings snmp_;
};

}  // namespace pellark
