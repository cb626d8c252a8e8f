// Writes the house data set as a resource-only DLL:
//   write_house_data <4|8> <out.dll>
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_data.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wcscmp(argv[1], L"4") != 0 && std::wcscmp(argv[1], L"8") != 0)) {
    std::fprintf(stderr, "usage: write_house_data <4|8> <out.dll>\n");
    return 2;
  }
  fixtures::ResourceLibraryBuilder library;
  house_data::AddHouseData(library, std::wcscmp(argv[1], L"4") == 0 ? house_data::HouseInks::kFour
                                                                      : house_data::HouseInks::kEight);
  std::string error;
  if (!library.WriteDll(argv[2], &error)) {
    std::fprintf(stderr, "write_house_data: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
