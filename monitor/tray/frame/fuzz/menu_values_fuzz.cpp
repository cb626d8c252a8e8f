// Any text as the tray menu's registry values (UTF-16 units, as the registry
// holds them): the separator positions, a shell, driver-update, program or
// utility item's value and a monitoring-target record's path. Every part a
// reader returns is a piece of the value it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/tray/frame/printer_check_model.h"
#include "monitor/tray/frame/tray_menu_model.h"
#include "monitor/tray/frame/uty_call_model.h"

namespace {

// Stops the process at once so that the fuzzer keeps the input. Unlike assert, it also works in
// builds that define NDEBUG.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// An empty part counts as inside, since a reader may find nothing to return.
bool Inside(const std::wstring& part, const std::wstring& whole) {
  return part.empty() || whole.find(part) != std::wstring::npos;
}

bool Trimmed(const std::wstring& text) {
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring value;
  // Joins two bytes into one unit, low byte first, so 41 00 becomes A. An odd last byte is
  // dropped, and empty input tests the empty value.
  for (size_t i = 0; i + 1 < size; i += 2) value.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));

  const std::vector<int32_t> positions = quillon::ParseSeparatorPositions(value);
  Check(positions.size() <= static_cast<size_t>(quillon::kExtraItemCount));
  std::vector<quillon::ExtraItemSource> sources;
  for (int32_t id = quillon::kFirstExtraId; id < quillon::kFirstExtraId + 8; ++id) sources.push_back({id, true, L"x"});
  const std::vector<quillon::ExtraMenuLine> lines = quillon::PlanExtraItems(sources, 0, false, value);
  // Eight items allow at most sixteen lines, so the plan may add no more than one separator for
  // each item, whatever positions the value lists.
  Check(lines.size() <= 2 * sources.size());

  const quillon::ShellTarget shell = quillon::SplitShellParam(value);
  Check(Trimmed(shell.target) && Trimmed(shell.arguments));
  Check(Inside(shell.target, value) && Inside(shell.arguments, value));

  const quillon::ShellTarget update = quillon::DriverUpdateCommand(value, L"C:\\Folder");
  // The folder passed in is nine characters long, so the command may grow by that much and no
  // further.
  Check(update.target.size() + update.arguments.size() <= value.size() + 9);

  const quillon::ProgramItem program = quillon::SplitProgramParam(value);
  if (program.valid) {
    Check(Inside(program.program, value) && Inside(program.parameters, value));
    // Holding each part inside the value is not enough; the sum also catches text returned in both
    // parts.
    Check(program.program.size() + program.parameters.size() <= value.size());
    Check(program.hasParameters || program.parameters.empty());
  }

  std::wstring library;
  int32_t id = 0;
  // Stricter than Inside: the library must be the very beginning of the value.
  if (quillon::ParseUtilityParam(value, library, id)) Check(value.compare(0, library.size(), library) == 0);

  quillon::RecordKeyPath record;
  if (quillon::SplitRecordPath(value, record)) {
    // Joining the parts must give back the value, and the name may hold no backslash, so the split
    // has to fall at the last one: a\b\c gives a\b and c.
    Check(record.list + L"\\" + record.name == value);
    Check(record.name.find(L'\\') == std::wstring::npos);
  }
  return 0;
}
