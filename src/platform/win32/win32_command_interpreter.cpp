/*
 * Starts cmd.exe from the system directory in one of two ways. StartInConsole opens it in a
 * console of its own that stays open. Run starts it hidden, with an inherited pipe as standard
 * output and error and NUL as input. Run reads the pipe until it closes, then waits for the
 * process and takes its exit code. OwnedHandle closes each handle on every return path.
 */
#include "platform/win32/win32_command_interpreter.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

namespace {

// A handle closed when it goes out of scope.
struct OwnedHandle {
  HANDLE h = nullptr;
  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(); }
  void Reset() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// The full path of cmd.exe (the system folder's, not one found on the search path).
std::wstring CommandInterpreterPath() {
  wchar_t system_dir[MAX_PATH] = {};
  const UINT dir_length = GetSystemDirectoryW(system_dir, MAX_PATH);
  // Falls back to the bare name when the system directory is unavailable or too long for the
  // buffer.
  return (dir_length > 0 && dir_length < MAX_PATH) ? std::wstring(system_dir) + L"\\cmd.exe"
                                                   : std::wstring(L"cmd.exe");
}

}  // namespace

bool Win32CommandInterpreter::StartInConsole(const std::string& command_line) {
  const std::wstring cmd = CommandInterpreterPath();
  // The interpreter's path is quoted so a directory with spaces stays one argument; the command
  // follows /k as given.
  const std::wstring line = L"\"" + cmd + L"\" /k " + Widen(command_line);
  // CreateProcessW may write into its command line, so it gets a writable copy ending in NUL.
  std::vector<wchar_t> mutable_line(line.begin(), line.end());
  mutable_line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(cmd.c_str(), mutable_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                      nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // The child is not waited for: its handles are closed at once and it runs on alone.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

CommandResult Win32CommandInterpreter::Run(const std::string& command_line) {
  CommandResult result;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle read_end, write_end, null_input;
  if (!CreatePipe(&read_end.h, &write_end.h, &inheritable, 0)) return result;
  // Only the child's ends are inherited.
  SetHandleInformation(read_end.h, HANDLE_FLAG_INHERIT, 0);
  null_input.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.h;
  startup.hStdOutput = write_end.h;
  startup.hStdError = write_end.h;

  const std::wstring cmd = CommandInterpreterPath();
  std::wstring line = L"\"" + cmd + L"\" /c " + Widen(command_line);
  std::vector<wchar_t> mutable_line(line.begin(), line.end());
  mutable_line.push_back(L'\0');

  PROCESS_INFORMATION process{};
  if (!CreateProcessW(cmd.c_str(), mutable_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    return result;
  }
  OwnedHandle process_handle, thread_handle;
  process_handle.h = process.hProcess;
  thread_handle.h = process.hThread;
  write_end.Reset();  // the pipe then ends when the child (and its children) end

  char chunk[4096];
  DWORD got = 0;
  // The loop ends when ReadFile fails or reads nothing, which happens once every holder of the
  // write end has closed it.
  while (ReadFile(read_end.h, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    result.output.append(chunk, got);
  }
  // Waiting comes after reading, so a child that fills the pipe is never left blocked on a full
  // buffer.
  WaitForSingleObject(process_handle.h, INFINITE);
  DWORD exit_code = 0;
  if (GetExitCodeProcess(process_handle.h, &exit_code)) {
    // If the exit code cannot be read, exit_status keeps its default.
    result.exit_status = static_cast<int>(exit_code);
  }
  return result;
}

}  // namespace ardvix::platform::win32
