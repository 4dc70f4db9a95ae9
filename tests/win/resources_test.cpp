// tavrelc.exe carries its two icon groups and a version block naming the
// program with the project's version.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/win/process.h"

namespace {

TEST(Resources, ProgramHasIconGroupsFiftyAndFiftyOne) {
  HMODULE program = LoadLibraryExA(bin_path("tavrelc.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  for (int id : {50, 51}) {
    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14)), nullptr)
        << "icon group " << id;  // 14 is RT_GROUP_ICON
  }
  FreeLibrary(program);
}

// Per-monitor (v2) awareness for the systems that know it, and the older
// per-monitor flag for those that do not, so that no system stretches the page.
TEST(Resources, ManifestDeclaresPerMonitorDpiAwarenessWithAFallback) {
  HMODULE program = LoadLibraryExA(bin_path("tavrelc.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  // Manifest 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID) of type 24 (RT_MANIFEST).
  HRSRC resource = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(resource, nullptr);
  const char* data = static_cast<const char*>(LockResource(LoadResource(program, resource)));
  const std::string manifest(data, SizeofResource(program, resource));
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
  FreeLibrary(program);
}

std::string version_string(const std::vector<char>& block, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) return "";
  return std::string(value, length ? length - 1 : 0);
}

TEST(Resources, VersionBlockNamesTheProgramAndTheProjectVersion) {
  const std::string path = bin_path("tavrelc.exe");
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  EXPECT_EQ(version_string(block, "ProductVersion"), TAVREL_EXPECTED_VERSION);
  EXPECT_EQ(version_string(block, "OriginalFilename"), "tavrelc.exe");
  EXPECT_EQ(version_string(block, "ProductName"), "Tavrel");
}

}  // namespace
