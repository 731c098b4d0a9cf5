/*
 * Wraps the command line, the console and the standard handles of a GUI process. ProgramArguments
 * splits the UTF-16 command line and narrows each argument. AttachParentConsole and
 * UseConsoleForCStreams let output reach the console that started the program. WriteStandard picks
 * UTF-16 console writes or raw UTF-8 bytes for each handle, and ReadStandardLine reads the
 * inherited input one byte at a time.
 */
#include "platform/win32/process_streams.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>

#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

namespace {

void WriteStandard(DWORD which, const std::string& text, bool attached) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(which);
  bool own = false;
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) && attached) {
    handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    // A handle opened here is closed again before returning; a standard handle is never closed.
    own = true;
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode succeeds only on a console handle. A console gets UTF-16 with LF turned into CR
  // LF ("a\nb" becomes "a\r\nb"), while pipes and files get the bytes unchanged.
  if (GetConsoleMode(handle, &mode)) {
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::wstring wide = Widen(crlf);
    WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (own) CloseHandle(handle);
}

}  // namespace

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return args;
  // Starts at 1 to skip the program's own name.
  for (int i = 1; i < count; ++i) args.push_back(Narrow(list[i]));
  LocalFree(list);
  return args;
}

bool StandardInputInherited() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  return input != nullptr && input != INVALID_HANDLE_VALUE;
}

bool AttachParentConsole() { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }

void UseConsoleForCStreams() {
  std::FILE* ignored = nullptr;
  freopen_s(&ignored, "CONOUT$", "w", stdout);
  freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void WriteStandardOutput(const std::string& text, bool attached) {
  WriteStandard(STD_OUTPUT_HANDLE, text, attached);
}

void WriteStandardError(const std::string& text, bool attached) {
  WriteStandard(STD_ERROR_HANDLE, text, attached);
}

std::optional<std::string> ReadStandardLine() {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string line;
  char c;
  DWORD read = 0;
  bool any = false;
  // Reads one byte at a time, so nothing after the newline is taken from the shared handle.
  while (ReadFile(handle, &c, 1, &read, nullptr) && read == 1) {
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  // A blank line still gives "" because its newline set any; only the end of input with no byte
  // read gives nullopt.
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace ardvix::platform::win32
