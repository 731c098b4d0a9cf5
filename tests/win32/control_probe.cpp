// A helper of the Wine lab tests: finds a top-level window by its caption and reads or
// operates its controls by id from another process, as the tests cannot use an
// accessibility bridge under Wine.
//
//   control_probe wait <caption> <seconds>     exit 0 once the window exists
//   control_probe text <caption> <id>          prints the control's text (WM_GETTEXT)
//   control_probe rows <caption> <id>          prints a list view's rows, cells by TAB
//   control_probe click <caption> <id>         posts BM_CLICK to a button
//   control_probe enabled <caption> <id>       prints 1 when the control is enabled, else 0
//   control_probe gone <caption> <seconds>     exit 0 once no such window exists
//   control_probe settext <caption> <id> <text>   sets an edit's text (WM_SETTEXT)
//   control_probe setip <caption> <id> <a.b.c.d>  fills an IP address field
//   control_probe rowpoint <caption> <id> <row>   prints the screen point "x y" at the
//                                                 middle of a list row's first cell, for
//                                                 a real click there (xdotool); the list
//                                                 scrolls the row into view first
//   control_probe point <caption> <id>         prints the screen point "x y" at the middle
//                                                 of a control, also a hidden one (where a
//                                                 click reaches the dialog's background)
//   control_probe menu - <seconds>             exit 0 once a popup menu is shown
//   control_probe progress <caption> <id>      prints a progress bar's "position low high"
//   control_probe selected <caption> <id>      prints the indexes of a list's selected rows
//   control_probe items <caption> <id>         prints a drop-down's items, one a line
//   control_probe select <caption> <id> <index>   selects a drop-down's item and tells the
//                                                 dialog (CBN_SELCHANGE), as a choice by
//                                                 hand does
//
// Output is UTF-8. Exit status: 0 done, 1 not found or timed out, 2 bad use.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

// Says on standard error which step failed and the system's error code, so that a lab run
// that fails tells why the window could not be read.
bool Failed(const char* what) {
  std::fprintf(stderr, "%s failed (error %lu)\n", what, GetLastError());
  return false;
}

// The visible dialog whose caption is exactly `caption` (FindWindow ignores case, and a
// message box "ardvix" must not be taken for the window "Ardvix").
HWND FindTop(const wchar_t* caption) {
  struct Search {
    const wchar_t* caption;
    HWND found;
  } search{caption, nullptr};
  EnumWindows(
      [](HWND h, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t class_name[16] = {};
        wchar_t text[256] = {};
        GetClassNameW(h, class_name, 16);
        GetWindowTextW(h, text, 256);
        if (std::wcscmp(class_name, L"#32770") == 0 && std::wcscmp(text, s->caption) == 0 &&
            IsWindowVisible(h)) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitFor(const wchar_t* caption, double seconds, bool present) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    if ((FindTop(caption) != nullptr) == present) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(100);
  }
}

// LVM_GETITEMTEXTW across processes: the item and its text buffer live in the list's
// process.
bool ReadRows(HWND list) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return Failed("OpenProcess of the list's process");
  constexpr size_t kChars = 512;
  const size_t bytes = sizeof(LVITEMW) + kChars * sizeof(wchar_t);
  auto* remote = static_cast<unsigned char*>(
      VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) {
    Failed("VirtualAllocEx in the list's process");
    CloseHandle(process);
    return false;
  }
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.cchTextMax = kChars;
      item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
      WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
      const int n = static_cast<int>(
          SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote)));
      std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L'\0');
      if (n > 0) {
        ReadProcessMemory(process, remote + sizeof(LVITEMW), text.data(),
                          text.size() * sizeof(wchar_t), nullptr);
      }
      if (column > 0) line += '\t';
      line += Utf8(text);
    }
    Print(line + "\n");
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return true;
}

// The middle of the row's first cell in screen coordinates (LVM_GETITEMRECT through the
// list's process).
bool RowPoint(HWND list, int row, POINT& point) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return Failed("OpenProcess of the list's process");
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  RECT rect{LVIR_LABEL, 0, 0, 0};
  bool ok = false;
  if (remote && WriteProcessMemory(process, remote, &rect, sizeof rect, nullptr) &&
      SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote)) &&
      ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr)) {
    point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ok = ClientToScreen(list, &point) != FALSE;
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: control_probe wait|gone|text|rows|click <caption> <id|seconds>\n", stderr);
    return 2;
  }
  const std::wstring command = argv[1];
  const wchar_t* caption = argv[2];
  if (command == L"wait" || command == L"gone") {
    return WaitFor(caption, std::wcstod(argv[3], nullptr), command == L"wait") ? 0 : 1;
  }
  if (command == L"menu") {
    // Popup menus are windows of the system's menu class.
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(std::wcstod(argv[3], nullptr) * 1000);
    for (;;) {
      HWND menu = FindWindowW(L"#32768", nullptr);
      if (menu && IsWindowVisible(menu)) return 0;
      if (GetTickCount64() >= deadline) return 1;
      Sleep(100);
    }
  }
  HWND top = FindTop(caption);
  if (!top) {
    std::fprintf(stderr, "no visible dialog with caption %ls\n", caption);
    return 1;
  }
  HWND control = GetDlgItem(top, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
  if (!control) {
    Failed("GetDlgItem");
    return 1;
  }
  if (command == L"text") {
    const int length = static_cast<int>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = static_cast<int>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    Print(Utf8(text) + "\n");
    return 0;
  }
  if (command == L"rows") return ReadRows(control) ? 0 : 1;
  if (command == L"progress") {
    // PBM_GETRANGE gives the low limit (TRUE) or the high one (FALSE) as its result, so
    // nothing has to go through the bar's process.
    const int low = static_cast<int>(SendMessageW(control, PBM_GETRANGE, TRUE, 0));
    const int high = static_cast<int>(SendMessageW(control, PBM_GETRANGE, FALSE, 0));
    const int position = static_cast<int>(SendMessageW(control, PBM_GETPOS, 0, 0));
    Print(std::to_string(position) + " " + std::to_string(low) + " " + std::to_string(high) + "\n");
    return 0;
  }
  if (command == L"selected") {
    std::string line;
    for (int row = -1;
         (row = static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                              LVNI_SELECTED))) >= 0;) {
      line += std::to_string(row) + " ";
    }
    Print(line + "\n");
    return 0;
  }
  if (command == L"items") {
    const int count = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const int length = static_cast<int>(SendMessageW(control, CB_GETLBTEXTLEN, i, 0));
      std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
      const int got = static_cast<int>(
          SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data())));
      text.resize(static_cast<size_t>(got > 0 ? got : 0));
      Print(Utf8(text) + "\n");
    }
    return 0;
  }
  if (command == L"select" && argc >= 5) {
    const int index = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
    if (SendMessageW(control, CB_SETCURSEL, index, 0) != index) {
      Failed("CB_SETCURSEL");
      return 1;
    }
    SendMessageW(top, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
    return 0;
  }
  if (command == L"enabled") {
    Print(IsWindowEnabled(control) ? "1\n" : "0\n");
    return 0;
  }
  if (command == L"settext" && argc >= 5) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    return 0;
  }
  if (command == L"setip" && argc >= 5) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (swscanf(argv[4], L"%u.%u.%u.%u", &a, &b, &c, &d) != 4) return 2;
    SendMessageW(control, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
    return 0;
  }
  if (command == L"rowpoint" && argc >= 5) {
    POINT point{};
    if (!RowPoint(control, static_cast<int>(std::wcstol(argv[4], nullptr, 10)), point)) return 1;
    Print(std::to_string(point.x) + " " + std::to_string(point.y) + "\n");
    return 0;
  }
  if (command == L"point") {
    RECT rect{};
    if (!GetWindowRect(control, &rect)) return Failed("GetWindowRect") ? 0 : 1;
    Print(std::to_string((rect.left + rect.right) / 2) + " " +
          std::to_string((rect.top + rect.bottom) / 2) + "\n");
    return 0;
  }
  if (command == L"click") {
    if (PostMessageW(control, BM_CLICK, 0, 0)) return 0;
    Failed("PostMessage");
    return 1;
  }
  return 2;
}
