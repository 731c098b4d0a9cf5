// A helper of the Wine lab tests: tells a window that it moved to a screen of another DPI,
// as Windows does (WM_DPICHANGED with the suggested window rectangle), which Wine itself
// never does. The rectangle is written into the window's process: Wine does not carry the
// message's pointer across processes.
//
//   dpi_change <caption> <dpi>    the window's size scaled from its present DPI (96 under
//                                 Wine) to dpi; prints the window's size afterwards "w h"
//
// Exit status: 0 done, 1 no such window or the message could not be sent, 2 bad use.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: dpi_change <caption> <dpi>\n", stderr);
    return 2;
  }
  const int dpi = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  HWND window = FindWindowW(L"#32770", argv[1]);
  if (!window || dpi <= 0) return 1;
  constexpr int kPresentDpi = 96;
  RECT now{};
  GetWindowRect(window, &now);
  const RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, dpi, kPresentDpi),
                       now.top + MulDiv(now.bottom - now.top, dpi, kPresentDpi)};
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 1;
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
  const bool sent =
      remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) &&
      SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                          reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, nullptr);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (!sent) return 1;
  GetWindowRect(window, &now);
  std::printf("%ld %ld\n", now.right - now.left, now.bottom - now.top);
  return 0;
}
