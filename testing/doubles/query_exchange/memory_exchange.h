// The exchange key held in memory, and an exchange whose "query program" is
// a function the test gives: the query rules run natively against it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "monitor/query64/client/exchange.h"
#include "monitor/query64/client/reply_values.h"

namespace ferrox_test {

// Values by name: numbers are stored as 4 bytes, as the registry holds them;
// a value of another size is no number.
class MemoryValues : public ferrox::ReplyValues {
 public:
  void SetDword(const std::string& name, uint32_t value) {
    values_[name] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                     static_cast<uint8_t>(value >> 24)};
  }
  void SetBytes(const std::string& name, std::vector<uint8_t> bytes) { values_[name] = std::move(bytes); }
  void SetText(const std::string& name, const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    values_[name] = std::move(bytes);
  }
  void Erase(const std::string& name) { values_.erase(name); }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  void Clear() { values_.clear(); }
  size_t Count() const { return values_.size(); }

  bool Dword(const char* name, uint32_t& value) const override {
    auto it = values_.find(name);
    if (it == values_.end() || it->second.size() != 4) return false;
    const auto& b = it->second;
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool Bytes(const char* name, size_t maxBytes, std::vector<uint8_t>& bytes) const override {
    auto it = values_.find(name);
    if (it == values_.end() || it->second.size() > maxBytes) return false;
    bytes = it->second;
    return true;
  }

 private:
  std::map<std::string, std::vector<uint8_t>> values_;
};

// The values each group of DeleteReply removes.
inline const std::vector<std::string>& StatusValueNames() {
  static const std::vector<std::string> names = {"Length", "Data", "Sign", "Genuine", "DriverName"};
  return names;
}
inline const std::vector<std::string>& InfoValueNames() {
  static const std::vector<std::string> names = {
      "PicResultSign", "PicResult",   "PicLevel",   "PicSupportLevel", "PicData",          "PicDataLength",
      "PicMonitor",    "PicTimer",    "PicColorCode", "PicIcData",     "PicIcDataLength",  "PicTankData",
      "PicTankDataLength", "PicResultColorCode", "PicNo", "PicIcNum", "PicTankNum"};
  return names;
}

class MemoryExchange : public ferrox::Exchange {
 public:
  // The program: writes its answer into the values; returns false to stand
  // for a program that did not start or did not end within the wait.
  std::function<bool(const ferrox::QueryRequest&, MemoryValues&)> program;
  std::u16string driverName = u"RKV Test Driver";
  MemoryValues values;
  int runs = 0;
  ferrox::QueryRequest lastRequest;

  void WriteRequest(const ferrox::QueryRequest& request) override {
    if (request.function >= 1 && request.function <= 4) values.SetDword("PicLevel", request.parameter);
    if (request.function == 6) values.SetDword("PicColorCode", request.parameter);
  }
  bool Run(const ferrox::QueryRequest& request) override {
    ++runs;
    lastRequest = request;
    return program ? program(request, values) : false;
  }
  bool ReadStatus(ferrox::StatusReply& reply) override { return ferrox::ReadStatusReply(values, driverName, reply); }
  bool ReadPic(int function, ferrox::PicReply& reply) override { return ferrox::ReadPicReply(values, function, reply); }
  void DeleteStatusValues() override {
    for (const auto& n : StatusValueNames()) values.Erase(n);
  }
  void DeleteInfoValues() override {
    for (const auto& n : InfoValueNames()) values.Erase(n);
  }
  void DeleteAll() override { values.Clear(); }
};

}  // namespace ferrox_test
