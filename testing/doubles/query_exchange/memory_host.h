// The printer's reply key held in memory, and a host of the query client
// whose query program is a function the test gives: the client's rules run
// natively against it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/query64/client/reply_reader.h"
#include "monitor/query64/client/tovel_host.h"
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

// What the client asked the program for, read back from its command line.
struct ProgramRun {
  std::u16string printer;
  int function = ferrox::kPicNone;
  uint32_t statusLevel = 0;
};

inline std::u16string QuotedArgument(const std::u16string& line, const std::u16string& flag) {
  const size_t at = line.find(u" " + flag + u" \"");
  if (at == std::u16string::npos) return u"";
  const size_t start = at + flag.size() + 3;
  const size_t end = line.find(u'"', start);
  return end == std::u16string::npos ? u"" : line.substr(start, end - start);
}

inline uint32_t Number(const std::u16string& text) {
  uint32_t n = 0;
  for (char16_t c : text) n = n * 10 + static_cast<uint32_t>(c - u'0');
  return n;
}

// A host whose "query program" is a function the test gives, writing into
// one set of values (the printer's key) held in memory.
class MemoryHost : public ferrox::TovelHost {
 public:
  // The program: writes its answer into the values; returns false to stand
  // for a program that did not start or did not end within the wait.
  std::function<bool(const ProgramRun&, MemoryValues&)> program;
  std::u16string driverName = u"RKV Test Driver";
  std::u16string directPath = u"C:\\Program Files\\RKV\\query.exe";
  std::u16string redirectedPath;
  bool redirection = false;
  bool localSystem = false;
  MemoryValues values;
  int runs = 0;
  ProgramRun lastRun;
  std::u16string lastProgram;
  std::u16string lastCommandLine;
  std::u16string lastKeyName;  // of the last reply-key operation

  std::u16string PrinterDriverName(const std::u16string&) override { return driverName; }
  std::u16string HelperPathValue(const std::u16string&, bool redirected) override {
    return redirected ? redirectedPath : directPath;
  }
  bool RedirectionInUse() override { return redirection; }
  bool CallerIsLocalSystem() override { return localSystem; }
  bool StartTovelHelper(const std::u16string& path, const std::u16string& commandLine) override {
    ++runs;
    lastProgram = path;
    lastCommandLine = commandLine;
    lastRun = ProgramRun();
    lastRun.printer = QuotedArgument(commandLine, u"/P");
    const std::u16string pic = QuotedArgument(commandLine, u"/PIC");
    lastRun.function = pic.empty() ? ferrox::kPicNone : static_cast<int>(Number(pic));
    lastRun.statusLevel = Number(QuotedArgument(commandLine, u"/LV"));
    return program ? program(lastRun, values) : false;
  }
  std::unique_ptr<ferrox::ReplyValues> OpenReply(const std::u16string& keyName) override {
    lastKeyName = keyName;
    return std::make_unique<ValuesView>(values);
  }
  void SetDword(const std::u16string& keyName, const char* name, uint32_t value) override {
    lastKeyName = keyName;
    values.SetDword(name, value);
  }
  void DeleteValues(const std::u16string& keyName, const std::vector<const char*>& names) override {
    lastKeyName = keyName;
    for (const char* n : names) values.Erase(n);
  }
  void DeleteReplyKey(const std::u16string& keyName) override {
    lastKeyName = keyName;
    values.Clear();
  }

 private:
  // The values as the client reads them, the host keeping them.
  class ValuesView : public ferrox::ReplyValues {
   public:
    explicit ValuesView(const MemoryValues& v) : v_(v) {}
    bool Dword(const char* name, uint32_t& value) const override { return v_.Dword(name, value); }
    bool Bytes(const char* name, size_t maxBytes, std::vector<uint8_t>& bytes) const override {
      return v_.Bytes(name, maxBytes, bytes);
    }

   private:
    const MemoryValues& v_;
  };
};

}  // namespace ferrox_test
