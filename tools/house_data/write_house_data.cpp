// Writes the house data set as a resource-only DLL:
//   write_house_data <4|8|7> <out.dll>
// 4 and 8: the sets of the lookup-table separation; 7: the eight-ink set
// of the second engine (a library of its own).
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_data.h"
#include "tools/house_data/kind7_set.h"

int wmain(int argc, wchar_t** argv) {
  const bool kind7 = argc == 3 && std::wcscmp(argv[1], L"7") == 0;
  if (argc != 3 || (std::wcscmp(argv[1], L"4") != 0 && std::wcscmp(argv[1], L"8") != 0 && !kind7)) {
    std::fprintf(stderr, "usage: write_house_data <4|8|7> <out.dll>\n");
    return 2;
  }
  fixtures::ResourceLibraryBuilder library;
  if (kind7) {
    house_data::AddKind7HouseData(library);
  } else {
    house_data::AddHouseData(library, std::wcscmp(argv[1], L"4") == 0 ? house_data::HouseInks::kFour
                                                                        : house_data::HouseInks::kEight);
  }
  std::string error;
  if (!library.WriteDll(argv[2], &error)) {
    std::fprintf(stderr, "write_house_data: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
