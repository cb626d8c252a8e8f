// Any text as a known-cartridge entry of the profile (UTF-16 from pairs of
// bytes), decoded and walked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/status/status_services.h"

namespace {

// Answers each accepted key with the same fuzzed value, whatever the file and section, so the
// lookup walks entries that all hold the input.
class OneValue : public pellark::ProfileReader {
 public:
  explicit OneValue(std::wstring value) : value_(std::move(value)) {}
  std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring& key,
                          size_t maxChars) const override {
    // Two entries of each kind, then a gap.
    if (key.size() < 2 || key.compare(key.size() - 2, 2, L"02") >= 0) return std::wstring();
    // Cut to the caller's limit, as the reader interface's maxChars asks.
    return value_.substr(0, maxChars);
  }

 private:
  std::wstring value_;
};

// Gives the same fixed text for every id, so the lookup never fails for want of a resource string.
class AtText : public pellark::StatusTexts {
 public:
  bool LoadText(int, std::wstring& out) const override {
    out = L"@@";
    return true;
  }
  const void* FindPage(uint32_t, int) const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring value;
  // Low byte first: 41 00 becomes 0x0041, the letter A. An odd last byte is dropped.
  for (size_t i = 0; i + 1 < size; i += 2) value.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  pellark::DecodeCsicEntry(value, L"(at)");
  OneValue profile(value);
  AtText texts;
  int number = 0;
  pellark::CsicFileEntry entry;
  pellark::FindCsicEntry(profile, texts, L"p.ini", pellark::CsicEntryKind::kBlack, 1, 2, number, entry);
  return 0;
}
