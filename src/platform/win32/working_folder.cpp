#include "platform/win32/working_folder.h"

#include <windows.h>

namespace ardvix::platform::win32 {

namespace {

std::wstring CurrentFolder() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return {};
  std::wstring folder(length, L'\0');
  const DWORD got = GetCurrentDirectoryW(length, folder.data());
  folder.resize(got < length ? got : 0);
  return folder;
}

// Whether a new file can be made in the working folder: one is made and removed at once.
// (With the program's manifest Windows does not redirect a refused write elsewhere.)
bool CanWriteHere() {
  const std::wstring name =
      L"ardvix-write-check-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring Environment(const wchar_t* name) {
  const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) return {};
  std::wstring value(length, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), length);
  value.resize(got < length ? got : 0);
  return value;
}

}  // namespace

std::wstring UseWritableWorkingFolder() {
  if (CanWriteHere()) return CurrentFolder();
  const std::wstring local = Environment(L"LOCALAPPDATA");
  if (local.empty()) return CurrentFolder();
  const std::wstring own = local + L"\\Ardvix";
  if (!CreateDirectoryW(own.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return CurrentFolder();
  }
  SetCurrentDirectoryW(own.c_str());
  return CurrentFolder();
}

}  // namespace ardvix::platform::win32
