// The notice that a batch has ended: a balloon from an icon in the
// notification area, owned by a small helper process (tester.exe started
// again) so that the batch's own process, and a batch file waiting on it,
// never wait for the person.
#include "notice-win32.h"

#include <windows.h>
#include <shellapi.h>

#include "arguments.h"
#include "names-win32.h"

namespace tester {

namespace {

constexpr wchar_t kWindowClass[] = L"tester-aviso";
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kLifeMilliseconds = 10000;

struct Notice {
  std::wstring title;
  std::wstring text;
  std::wstring log_path;
};

std::wstring ProgramPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

NOTIFYICONDATAW IconOf(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 1;
  return data;
}

bool AddIcon(HWND window, const Notice& notice) {
  NOTIFYICONDATAW data = IconOf(window);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_INFO;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));  // IDI_INFORMATION
  lstrcpynW(data.szTip, L"tester", ARRAYSIZE(data.szTip));
  lstrcpynW(data.szInfoTitle, notice.title.c_str(), ARRAYSIZE(data.szInfoTitle));
  lstrcpynW(data.szInfo, notice.text.c_str(), ARRAYSIZE(data.szInfo));
  data.dwInfoFlags = NIIF_INFO;
  data.uTimeout = kLifeMilliseconds;
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Version 3 tells a click on the balloon apart from its timing out.
  data.uVersion = NOTIFYICON_VERSION;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  return true;
}

// Notepad where the log's type has no program of its own (as under Wine).
void OpenLog(const std::wstring& log_path) {
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", log_path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened > 32) return;
  const std::wstring quoted = WideFromInternal(QuotedArgument(InternalFromWide(log_path)));
  ShellExecuteW(nullptr, L"open", L"notepad.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL);
}

LRESULT CALLBACK NoticeWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto* notice = reinterpret_cast<const Notice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kIconMessage:
      if (lparam == NIN_BALLOONUSERCLICK || lparam == WM_LBUTTONUP) {
        if (notice != nullptr) OpenLog(notice->log_path);
        DestroyWindow(window);
      }
      return 0;
    case WM_TIMER:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY: {
      NOTIFYICONDATAW data = IconOf(window);
      Shell_NotifyIconW(NIM_DELETE, &data);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A window never shown: it owns the icon and hears its clicks.
HWND MakeOwner(const Notice& notice) {
  WNDCLASSW type{};
  type.lpfnWndProc = NoticeWindow;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kWindowClass;
  RegisterClassW(&type);
  HWND window =
      CreateWindowW(kWindowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, type.hInstance, nullptr);
  if (window != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&notice));
  }
  return window;
}

}  // namespace

void StartEndNotice(const EndNotice& notice) {
  const std::wstring program = ProgramPath();
  std::wstring line =
      WideFromInternal(QuotedArgument(InternalFromWide(program)) + " " + kEndNoticeOption + " " +
                       QuotedArgument(notice.title) + " " + QuotedArgument(notice.text) + " " +
                       QuotedArgument(notice.log_path));
  // Started in the system folder, so that it holds no folder of the user's.
  wchar_t system_folder[MAX_PATH];
  const bool folder = GetSystemDirectoryW(system_folder, MAX_PATH) > 0;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // A notice that cannot start costs the batch nothing: its log is written.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr,
                      folder ? system_folder : nullptr, &startup, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

int ShowEndNotice(const std::vector<std::string>& items) {
  if (items.size() != 4) return 2;
  const Notice notice{WideFromInternal(items[1]), WideFromInternal(items[2]),
                      WideFromInternal(items[3])};
  HWND window = MakeOwner(notice);
  if (window == nullptr) return 2;
  if (!AddIcon(window, notice)) {
    DestroyWindow(window);
    return 2;
  }
  // The text the window bears says that the icon is there: a test reads it.
  SetWindowTextW(window, (notice.title + L"\n" + notice.text).c_str());
  SetTimer(window, 1, kLifeMilliseconds, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

}  // namespace tester
