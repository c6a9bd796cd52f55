// The program file as Windows reads it: the icon group Explorer and the task bar show, and the
// version resource the file's properties and the installed-apps list show.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wide_text.h"

namespace vlt {
namespace {

// The tests sit in tests/ beside the program.
std::filesystem::path program_file() {
  // A null module means the running test program, so this gets its own path. The two parent_path
  // calls then drop the file name and the tests folder: app\tests\t.exe gives app\veltrano.exe.
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  return std::filesystem::path(own).parent_path().parent_path() / L"veltrano.exe";
}

#pragma pack(push, 2)
// The two-byte packing is needed to match the stored bytes: an entry is 14 bytes with id at offset
// 12. Default alignment would pad it to 16, and the second entry would be misread.
struct IconDirEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
// The array is declared with one entry but only marks where the entries start; count says how many
// follow.
struct IconDir {
  WORD reserved, type, count;
  IconDirEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramResources, IconGroup32512Holds32And128And256Pixels) {
  // Loading as data maps the file for its resources without running the program's code.
  HMODULE program = LoadLibraryExW(program_file().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr) << program_file().string();
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(32512), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr);
  const auto* dir = static_cast<const IconDir*>(LockResource(LoadResource(program, found)));
  ASSERT_NE(dir, nullptr);
  std::vector<int> sizes;
  // One byte cannot hold 256, so a width of 0 stands for it.
  for (WORD i = 0; i < dir->count; ++i) sizes.push_back(dir->entries[i].width == 0 ? 256 : dir->entries[i].width);
  // Comparing vectors also fixes the order of the images in the group.
  EXPECT_EQ(sizes, (std::vector<int>{32, 128, 256}));
  // dir points into the mapping, so it must not be used after this.
  FreeLibrary(program);
}

TEST(ProgramResources, VersionNamesTheProductAndItsRelease) {
  std::wstring file = program_file().wstring();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));
  auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A missing name gives an empty string, so the comparison fails readably instead of following
    // a null pointer.
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return std::string();
    return from_wide(value);
  };
  EXPECT_EQ(text(L"FileDescription"), "Veltrano");
  EXPECT_EQ(text(L"ProductName"), "Veltrano");
  EXPECT_EQ(text(L"FileVersion"), VLT_VERSION);
  EXPECT_EQ(text(L"ProductVersion"), VLT_VERSION);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
                        "." + std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, VLT_VERSION);
}

}  // namespace
}  // namespace vlt
