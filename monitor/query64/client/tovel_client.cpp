#include "monitor/query64/client/tovel_client.h"

#include <cstring>

#include "common/byte_reader.h"
#include "monitor/core/api/pellark_api.h"

namespace ferrox {
namespace {

using pellark::InkStatusExRequest;
using pellark::InkStatusRequest;
using pellark::kResultBufferTooSmall;
using pellark::kResultException;
using pellark::kResultLevelUnsupported;

const std::vector<const char*> kStatusValues = {"Length", "Data", "Sign", "Genuine", "DriverName"};
// The counts are deleted with their data: a count left behind would pair
// with the next reply's data.
const std::vector<const char*> kInfoValues = {
    "PicResultSign", "PicResult",       "PicLevel",          "PicSupportLevel",    "PicData", "PicDataLength",
    "PicMonitor",    "PicTimer",        "PicColorCode",      "PicIcData",          "PicIcDataLength",
    "PicTankData",   "PicTankDataLength", "PicResultColorCode", "PicNo", "PicIcNum", "PicTankNum"};

std::u16string Decimal(int64_t value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Characters of the name up to its first zero (or all of it).
size_t NameChars(const std::vector<uint8_t>& data) {
  size_t chars = 0;
  while (chars * 2 + 1 < data.size() && (data[chars * 2] | data[chars * 2 + 1]) != 0) ++chars;
  return chars;
}

// The size the caller's data must have for a reply: the record's size for
// functions 3 and 4, the data's for 1 and 2, characters with a terminator
// for 6.
uint32_t ReplyDataLength(int function, const PicReply& reply) {
  switch (function) {
    case kPicInkStatus: return reply.data.empty() ? 0 : static_cast<uint32_t>(sizeof(InkStatusRequest));
    case kPicInkStatusEx: return reply.data.empty() ? 0 : static_cast<uint32_t>(sizeof(InkStatusExRequest));
    case kPicInkName: return reply.data.empty() ? 0 : static_cast<uint32_t>(NameChars(reply.data) + 1);
    default: return static_cast<uint32_t>(reply.data.size());
  }
}

// Present data of the reply, as the pending rule asks of each function.
bool HasPendingData(int function, const PicReply& reply) {
  switch (function) {
    case kPicInkStatus: return !reply.data.empty() && !reply.icData.empty() && !reply.tankData.empty();
    case kPicInkStatusEx: return !reply.data.empty() && !reply.icData.empty();
    case kPicMonitorTimer: return true;
    default: return !reply.data.empty();
  }
}

// Copies `bytes` into the caller's buffer of `size` bytes; false (nothing
// copied) when the buffer is missing or too small for a non-empty value.
bool CopyInto(void* buffer, uint32_t size, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return true;
  if (!buffer || size < bytes.size()) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return true;
}

// Hands the reply's data to the caller's buffer of `room` bytes (already
// found large enough for the data); the result, or -57 when a record's own
// buffer is too small. The records of functions 3 and 4 are read and filled
// in place, so only a caller's buffer that holds the whole record is
// touched: a reply without header data tells a data length of 0, which any
// size passes.
int32_t HandOver(int function, const PicReply& reply, void* data, uint32_t room, int32_t result) {
  if (!data) return result;
  if ((function == kPicInkStatus && room < sizeof(InkStatusRequest)) ||
      (function == kPicInkStatusEx && room < sizeof(InkStatusExRequest))) {
    return result;
  }
  switch (function) {
    case kPicRkvSpec:
    case kPicStaticInkInfo:
      if (!reply.data.empty()) std::memcpy(data, reply.data.data(), reply.data.size());
      return result;
    case kPicInkStatus: {
      auto* request = static_cast<InkStatusRequest*>(data);
      const uint32_t icRoom = request->dwIcStatusSize;
      const uint32_t tankRoom = request->dwMainteTankStatusSize;
      if (reply.data.size() >= kInkStatusHeaderBytes) {
        request->bChipDataValid = reply.data[0];
        std::memcpy(request->byReserved, reply.data.data() + 16, sizeof(request->byReserved));
      }
      request->dwIcStatusSize = static_cast<uint32_t>(reply.icData.size());
      request->dwMainteTankStatusSize = static_cast<uint32_t>(reply.tankData.size());
      bool ic = CopyInto(request->lpIcStatus, icRoom, reply.icData);
      bool tank = CopyInto(request->lpMainteTankStatus, tankRoom, reply.tankData);
      return (ic && tank) ? result : kResultBufferTooSmall;
    }
    case kPicInkStatusEx: {
      auto* request = static_cast<InkStatusExRequest*>(data);
      const uint32_t icRoom = request->dwIcStatusExSize;
      if (reply.data.size() >= kInkStatusExHeaderBytes) request->dwStatus = common::LoadU32LE(reply.data.data());
      request->dwIcStatusExSize = static_cast<uint32_t>(reply.icData.size());
      return CopyInto(request->lpIcStatusEx, icRoom, reply.icData) ? result : kResultBufferTooSmall;
    }
    default:
      return result;
  }
}

}  // namespace

std::u16string CTovelClient::GetReplyKeyName(const std::u16string& printer) {
  std::u16string name = printer;
  for (char16_t& c : name) {
    if (c == u'\\') c = u',';
  }
  return name;
}

bool CTovelClient::BuildCommandLine(const std::u16string& programPath, const std::u16string& printer, int function,
                                    uint32_t statusLevel, std::u16string& commandLine) {
  commandLine.clear();
  if (programPath.empty() || programPath.find(u'"') != std::u16string::npos) return false;
  if (printer.find(u'"') != std::u16string::npos) return false;
  std::u16string line = u"\"" + programPath + u"\" /P \"" + printer + u"\" /WM:00000000";
  if (function == kPicNone) {
    line += u" /LV \"" + Decimal(statusLevel) + u"\"";
  } else {
    line += u" /PIC \"" + Decimal(function) + u"\"";
  }
  commandLine = std::move(line);
  return true;
}

bool CTovelClient::GetHelperPath(const std::u16string& driver, std::u16string& path) {
  path.clear();
  if (host_.RedirectionInUse() && !host_.CallerIsLocalSystem()) path = host_.HelperPathValue(driver, true);
  if (path.empty()) path = host_.HelperPathValue(driver, false);
  return !path.empty();
}

bool CTovelClient::RunHelper() {
  driver_ = host_.PrinterDriverName(printer_);
  if (driver_.empty() || !GetHelperPath(driver_, helperPath_)) return false;
  std::u16string line;
  if (!BuildCommandLine(helperPath_, printer_, m_nPicFunction, statusLevel_, line)) return false;
  return host_.StartTovelHelper(helperPath_, line);
}

bool CTovelClient::ReadStatusReply() {
  status_ = StatusReply();
  std::unique_ptr<ReplyValues> values = host_.OpenReply(KeyName());
  return values && ferrox::ReadStatusReply(*values, driver_, status_);
}

bool CTovelClient::ReadPicReply() {
  pic_ = PicReply();
  std::unique_ptr<ReplyValues> values = host_.OpenReply(KeyName());
  return values && ferrox::ReadPicReply(*values, m_nPicFunction, pic_);
}

void CTovelClient::WriteRequest() {
  if (m_nPicFunction >= kPicRkvSpec && m_nPicFunction <= kPicInkStatusEx) {
    host_.SetDword(KeyName(), "PicLevel", m_dwPicLevel);
  } else if (m_nPicFunction == kPicInkName) {
    host_.SetDword(KeyName(), "PicColorCode", m_dwPicColorCode);
  }
}

void CTovelClient::DeleteReply(ReplyGroup which) {
  if (which != ReplyGroup::kInfo) host_.DeleteValues(KeyName(), kStatusValues);
  if (which != ReplyGroup::kStatus) host_.DeleteValues(KeyName(), kInfoValues);
  if (which == ReplyGroup::kAll) host_.DeleteReplyKey(KeyName());
}

bool CTovelClient::Query() {
  status_ = StatusReply();
  pic_ = PicReply();
  // Values of an earlier run must not pass for this run's answer when the
  // program writes none.
  if (m_nPicFunction == kPicNone) DeleteReply(ReplyGroup::kStatus);
  ran_ = RunHelper();
  if (!ran_) return false;
  const bool answered = m_nPicFunction == kPicNone ? ReadStatusReply() : ReadPicReply();
  // Whatever query ran, status values it left are not kept for later.
  DeleteReply(ReplyGroup::kStatus);
  return answered;
}

void CTovelClient::Start(const std::u16string& printer, int function) {
  printer_ = printer;
  m_nPicFunction = function;
}

uint32_t CTovelClient::Parameter() const {
  return m_nPicFunction == kPicInkName ? m_dwPicColorCode
         : m_nPicFunction == kPicMonitorTimer ? 0
                                              : m_dwPicLevel;
}

bool CTovelClient::IsPending() const {
  // The key's request must still be this call's: another process's query
  // of the same function for another level or colour code replaces the
  // reply without changing its length.
  const uint32_t asked = m_nPicFunction == kPicInkName        ? pic_.askedColorCode
                         : m_nPicFunction == kPicMonitorTimer ? 0
                                                              : pic_.askedLevel;
  const bool sameLength = !pending_.lengthTold || pending_.dataLength == ReplyDataLength(m_nPicFunction, pic_);
  return pending_.valid && pending_.printer == printer_ && pending_.function == m_nPicFunction &&
         pending_.parameter == Parameter() && asked == Parameter() &&
         pic_.picNo == static_cast<uint32_t>(m_nPicFunction) && pic_.complete && sameLength &&
         HasPendingData(m_nPicFunction, pic_);
}

void CTovelClient::Remember(bool answered) {
  pending_.valid = true;
  pending_.printer = printer_;
  pending_.function = m_nPicFunction;
  pending_.parameter = Parameter();
  pending_.lengthTold = answered;
  pending_.dataLength = answered ? ReplyDataLength(m_nPicFunction, pic_) : 0;
}

bool CTovelClient::FreshQuery() {
  pending_ = PendingCall();
  DeleteReply(ReplyGroup::kInfo);
  WriteRequest();
  const bool answered = Query();
  // Unanswered, the request stays asked: a program still running past the
  // wait answers it later, and that answer is the next call's.
  Remember(answered);
  return answered;
}

int32_t CTovelClient::InfoFromTovel(const std::u16string& printer, int function, uint32_t level,
                                    uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  Start(printer, function);
  m_dwPicLevel = level;
  if (ReadPicReply() && IsPending()) {
    int32_t result = pic_.result;
    if (supportLevel) *supportLevel = pic_.supportLevel;
    const uint32_t length = ReplyDataLength(function, pic_);
    if (dataBytes && *dataBytes == length) result = HandOver(function, pic_, data, *dataBytes, result);
    DeleteReply(ReplyGroup::kInfo);
    pending_ = PendingCall();
    return result;
  }

  if (!FreshQuery()) return kResultException;
  int32_t result = pic_.result;
  if (supportLevel) *supportLevel = pic_.supportLevel;
  if (dataBytes) {
    const uint32_t length = ReplyDataLength(function, pic_);
    if (*dataBytes < length) {
      result = kResultBufferTooSmall;
    } else {
      result = HandOver(function, pic_, data, *dataBytes, result);
    }
    if (pic_.result != kResultLevelUnsupported) *dataBytes = length;
  }
  return result;
}

int32_t CTovelClient::GetRkvSpecFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel,
                                          void* data, uint32_t* dataBytes) {
  return InfoFromTovel(printer, kPicRkvSpec, level, supportLevel, data, dataBytes);
}

int32_t CTovelClient::GetStaticInkInfoFromTovel(const std::u16string& printer, uint32_t level,
                                                uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  return InfoFromTovel(printer, kPicStaticInkInfo, level, supportLevel, data, dataBytes);
}

int32_t CTovelClient::GetInkStatusFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel,
                                            void* data, uint32_t* dataBytes) {
  return InfoFromTovel(printer, kPicInkStatus, level, supportLevel, data, dataBytes);
}

int32_t CTovelClient::GetInkStatusExFromTovel(const std::u16string& printer, uint32_t level,
                                              uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  return InfoFromTovel(printer, kPicInkStatusEx, level, supportLevel, data, dataBytes);
}

int32_t CTovelClient::GetRkvMonitorTimerFromTovel(const std::u16string& printer, uint32_t* monitor,
                                                  uint32_t* timer) {
  Start(printer, kPicMonitorTimer);
  if (ReadPicReply() && IsPending()) {
    DeleteReply(ReplyGroup::kInfo);
    pending_ = PendingCall();
  } else if (!FreshQuery()) {
    return kResultException;
  }
  if (monitor) *monitor = pic_.monitor;
  if (timer) *timer = pic_.timer;
  return pic_.result;
}

int32_t CTovelClient::GetInkNameFromTovel(const std::u16string& printer, uint32_t colorCode, char16_t* name,
                                          uint32_t* nameChars) {
  Start(printer, kPicInkName);
  m_dwPicColorCode = colorCode;
  const bool wasPending = ReadPicReply() && pic_.resultColorCode == colorCode && IsPending();
  if (!wasPending && !FreshQuery()) return kResultException;
  int32_t result = pic_.result;
  const uint32_t needed = ReplyDataLength(kPicInkName, pic_);
  if (nameChars && *nameChars < needed) {
    *nameChars = needed;
    result = kResultBufferTooSmall;
  } else if (nameChars) {
    // Without a size nothing is copied: the buffer's room is unknown.
    if (result != kResultLevelUnsupported) *nameChars = needed;
    if (name && needed > 0) {
      const size_t chars = needed - 1;
      for (size_t i = 0; i < chars; ++i) {
        name[i] = static_cast<char16_t>(pic_.data[i * 2] | (pic_.data[i * 2 + 1] << 8));
      }
      name[chars] = 0;
    }
  }
  if (wasPending) {
    DeleteReply(ReplyGroup::kInfo);
    pending_ = PendingCall();
  }
  return result;
}

int32_t CTovelClient::GetPrinterStatusFromTovel(const std::u16string& printer, uint32_t statusLevel,
                                                ReplyAllocator allocate, uint8_t** reply, uint8_t* genuine) {
  Start(printer, kPicNone);
  statusLevel_ = statusLevel;
  // The status read removes the printer's whole key at its end, any pending
  // information reply with it.
  pending_ = PendingCall();
  int32_t result = 0;
  if (Query()) {
    uint8_t* block = nullptr;
    if (status_.length > 0) {
      block = allocate(static_cast<size_t>(status_.length) + 1);
      if (block) {
        std::memcpy(block, status_.data.data(), status_.data.size());
        block[status_.length] = 0;
        result = status_.length;
      }
    } else {
      result = status_.length;
    }
    *reply = block;
  } else if (ran_) {
    *reply = nullptr;
  }
  // The query cleared it: without an answer the caller's byte becomes 0.
  if (genuine) *genuine = status_.genuine;
  DeleteReply(ReplyGroup::kAll);
  status_ = StatusReply();
  return result;
}

}  // namespace ferrox
