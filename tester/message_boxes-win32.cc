// What the person sees of the desktop program: no window of its own, the
// busy mouse pointer while the batch runs, and message boxes.
#include <windows.h>

#include "batch_observer.h"
#include "display.h"
#include "names-win32.h"

namespace tester {

namespace {

constexpr wchar_t kTitle[] = L"tester";

class BusyPointer : public BatchObserver {
 public:
  void BatchStarting() override { Show(); }
  void TestStarting(int, int, std::string_view) override { Show(); }
  void BatchEnded() override {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    busy_ = false;
  }

 private:
  void Show() {
    if (busy_) return;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    busy_ = true;
  }

  bool busy_ = false;
};

class MessageBoxes : public Display {
 public:
  void ShowMessage(std::string_view text) override {
    // Names held as <U+XXXX> are shown as the characters they are.
    MessageBoxW(nullptr, WideFromInternal(text).c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
  }

  void ShowError(std::string_view text) override { ShowErrors({std::string(text)}); }

  // One box, a blank line between the texts.
  void ShowErrors(const std::vector<std::string>& texts) override {
    std::string text;
    for (const std::string& part : texts) text += (text.empty() ? "" : "\r\n\r\n") + part;
    MessageBoxW(nullptr, WideFromInternal(text).c_str(), kTitle, MB_OK | MB_ICONERROR);
  }

  void ShowSummary(std::string_view text) override { ShowMessage(text); }

  // No terminal on the desktop: no styles, no running count.
  bool StyledTerminal() const override { return false; }

  BatchObserver& Progress() override { return pointer_; }

 private:
  BusyPointer pointer_;
};

}  // namespace

std::unique_ptr<Display> MakeSystemDisplay(Words) { return std::make_unique<MessageBoxes>(); }

}  // namespace tester
