/*
 * Keeps the installed MainView in a static pointer and hands out a do-nothing view while none is
 * installed. The do-nothing view drops display calls and reads back empty, zero, false or Normal.
 * It prints errors and messages to standard error and answers each box with SafeAnswer, so nothing
 * waits for input. Its tree is a real MemoryTree, so tree calls still keep state and throw on
 * unknown keys.
 */
#include "platform/main_view.h"

#include <iostream>

#include "platform/memory_tree.h"

namespace velundra::platform {
namespace {

// Before the window exists: errors go to standard error and are never retried.
class NoView final : public MainView {
public:
    void AddLogLine(const std::string&) override {}
    int LogLineCount() const override { return 0; }
    void SelectLogLine(int) override {}
    void SetText(ViewText, const std::string&) override {}
    std::string Text(ViewText) const override { return {}; }
    void ShowProgress(ProgressBarId, double, double, double) override {}
    void ClearDrives(DriveListId) override {}
    void AddDrive(DriveListId, const std::string&) override {}
    int DriveCount(DriveListId) const override { return 0; }
    void SelectDrive(DriveListId, int) override {}
    std::string SelectedDrive(DriveListId) const override { return {}; }
    void SetDriveText(DriveListId, const std::string&) override {}
    TreeView& SourceTree() override { return tree_; }
    void ProcessPendingEvents() override {}
    int ShowError(const std::string& message, bool) override {
        std::cerr << message << '\n';
        // 0 asks for no retry, so a failing step is reported once and not run again.
        return 0;
    }
    MessageAnswer ShowMessage(const MessageRequest& request) override {
        std::cerr << request.text << '\n';
        // Automation flags on the request are not looked at: with no window, every box gets the
        // safe answer.
        return SafeAnswer(request.buttons);
    }
    void ShowMainWindow(WindowShow) override {}
    WindowShow MainWindowShow() const override { return WindowShow::Normal; }
    void SetEnabled(ViewControl, bool) override {}
    bool Enabled(ViewControl) const override { return false; }
    bool ShowPreviewModal() override { return true; }
    void ShowScenaristPause() override {}
    void CloseHelpViewer() override {}
    void UnloadAllWindows() override {}

private:
    MemoryTree tree_;
};

// Never destroyed, like the tracer that reports through it.
NoView& DefaultView() {
    static auto* view = new NoView();
    return *view;
}

MainView*& Current() {
    static MainView* current = nullptr;
    return current;
}

}  // namespace

MessageAnswer SafeAnswer(MessageButtons buttons) {
    // Each button set maps to its most passive button: AbortRetryIgnore gives Abort, YesNo gives
    // No, and every set that offers Cancel gives Cancel.
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::AbortRetryIgnore:
            return MessageAnswer::Abort;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
        case MessageButtons::RetryCancel:
            break;
    }
    return MessageAnswer::Cancel;
}

MainView& View() {
    // With nothing installed, callers get the default view, so no caller needs to check for a
    // window first.
    return Current() != nullptr ? *Current() : DefaultView();
}

void SetView(MainView* view) {
    Current() = view;
}

bool HasView() {
    return Current() != nullptr;
}

}  // namespace velundra::platform
