// Writes the batch results' CSV through site::WriteTextFile into a folder (in the temporary
// folder) and a file with Korean names (UTF-8 inside the program, as the save dialog gives them)
// and reads the file back through the UTF-16 name; run under Wine by tests/lab/wine_window_lab.py
// in a prefix whose ANSI code page is not Korean. Exits 1 on a failure.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/wide_text.h"
#include "site/readdress_csv.h"

int main() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  const std::string folder = ardvix::platform::win32::Narrow({temp, length}) + "결과 폴더";
  const std::string path = folder + "/일괄 변경 결과.csv";
  const std::string text = "MAC Address,Old IP Address,New IP Address,Result\r\n";
  CreateDirectoryW(ardvix::platform::win32::Widen(folder).c_str(), nullptr);
  const std::string error = ardvix::site::WriteTextFile(path, text);
  std::string back;
  if (std::FILE* f = _wfopen(ardvix::platform::win32::Widen(path).c_str(), L"rb")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) back.append(buffer, n);
    std::fclose(f);
  }
  DeleteFileW(ardvix::platform::win32::Widen(path).c_str());
  RemoveDirectoryW(ardvix::platform::win32::Widen(folder).c_str());
  const bool ok = error.empty() && back == text;
  std::printf("a file under a Korean folder and name written and read back: %s%s\n",
              ok ? "0 failures" : "1 failure", error.empty() ? "" : (" (" + error + ")").c_str());
  return ok ? 0 : 1;
}
