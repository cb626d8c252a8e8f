// The version dialog's rules without a window: which lines it shows and the
// bidirectional library's version text, from facts read elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

// "Ver. " + version.
std::wstring VersionLineText(const std::wstring& version);

// What the driver key and the library's information key hold.
struct BidiVersionFacts {
  int32_t generation = 0;                // "DUOAPI_VERSION" of the status data file
  std::wstring libraryFile = L"DUOAPI.DLL";  // "DUOAPI32", or its default
  bool driverKeyOpened = false;
  uint32_t agentType = 0;       // "SAgentType"
  bool networkAddOn = false;    // "ADDNETWORK_NAME" not empty
  bool infoKeyOpened = false;   // "Software\NAVIR\DUOAPIInfo"
  std::wstring baseVersion;     // "DUOAPIVersion", else "Version"
  std::wstring version4;        // "DUOAPI4Version"
  std::wstring version2;        // "DUOAPI2Version"
};

struct BidiVersionLine {
  bool shown = false;    // items 292 and 296
  std::wstring version;  // empty: 292 keeps the template's text
};

BidiVersionLine PlanBidiVersionLine(const BidiVersionFacts& facts);

// The library file "DUOAPI32" names: the default for an empty value or a
// driver key that does not open.
std::wstring BidiLibraryFile(bool keyOpened, const std::wstring& value);

// Items 293 and 297: every library but "DUOAPI3.DLL".
bool ShowsDriverProgramLine(const std::wstring& libraryFile);

// Items 294 and 295: the default library, loaded, without its information
// export.
bool ShowsLibraryPair(const std::wstring& libraryFile, bool loaded, bool hasInfoExport);

// The first language and code page of a "\VarFileInfo\Translation" block of
// `bytes` bytes: false when the block holds less than one entry.
bool FirstTranslation(const void* block, size_t bytes, uint16_t& language, uint16_t& codePage);

// "\StringFileInfo\LLLLCCCC\ProductVersion".
std::wstring ProductVersionQuery(uint16_t language, uint16_t codePage);

// A version string as VerQueryValueW hands it: `length` characters that may
// or may not include the terminator; the text ends at the first zero within
// them and never beyond.
std::wstring VersionStringOf(const wchar_t* text, size_t length);

}  // namespace pellark
