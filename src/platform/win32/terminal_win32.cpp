#include <windows.h>

#include <atomic>

#include "platform/terminal.h"
#include "platform/win32/wide_text.h"

namespace ardvix::platform {

namespace {

std::atomic<bool> interrupt_noted{false};

// Runs on a thread of the system's: it only notes. The loop wakes at its next timer, which
// an operation under way always has.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second interrupt goes on to the default handler, which ends the program.
  return interrupt_noted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void NoteInterrupts() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool InterruptNoted() { return interrupt_noted.load(); }

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return std::nullopt;
  }
  const std::wstring wide_prompt = win32::Widen(prompt);
  DWORD written = 0;
  WriteConsoleW(out, wide_prompt.c_str(), static_cast<DWORD>(wide_prompt.size()), &written,
                nullptr);
  DWORD mode = 0;
  GetConsoleMode(in, &mode);
  SetConsoleMode(in, (mode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::wstring line;
  wchar_t c;
  DWORD read = 0;
  bool ended = true;
  while (ReadConsoleW(in, &c, 1, &read, nullptr) && read == 1) {
    if (c == L'\n') {
      ended = false;
      break;
    }
    if (c != L'\r') line.push_back(c);
  }
  SetConsoleMode(in, mode);
  WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
  CloseHandle(in);
  CloseHandle(out);
  if (ended && line.empty()) return std::nullopt;
  return win32::Narrow(line);
}

}  // namespace ardvix::platform
