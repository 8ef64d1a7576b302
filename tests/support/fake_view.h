/*
 * Implements platform::MainView for tests by recording every call into public fields that a test
 * reads afterwards or presets beforehand, and installs itself through platform::SetView for its
 * lifetime. Scripted replies are queues consumed from the front: answers for message boxes and
 * retryAnswers for errors. The std::function hooks (onEvents, onMessage, onPreview, onPause,
 * onUnload) run inside the matching call, so a test can act while the engine is waiting in that
 * call. Nothing blocks or opens a window.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/main_view.h"
#include "platform/memory_tree.h"

namespace velundra::testing {

// Records what the engine shows; installs itself for its lifetime.
class FakeView : public platform::MainView {
public:
    // Registration happens in the constructor, so engine code that reaches the platform view
    // during the test gets this object.
    FakeView() { platform::SetView(this); }
    // This sets the view to null rather than back to whatever was installed before, so a FakeView
    // made inside another's lifetime leaves no view installed when it ends.
    ~FakeView() override { platform::SetView(nullptr); }

    void AddLogLine(const std::string& line) override { logLines.push_back(line); }
    int LogLineCount() const override { return static_cast<int>(logLines.size()); }
    // The index is stored without being checked against logLines; selectedLogLine stays -1 until
    // the engine selects a line.
    void SelectLogLine(int index) override { selectedLogLine = index; }
    void SetText(platform::ViewText which, const std::string& text) override {
        texts[which] = text;
    }
    // find is used instead of operator[] so that a read does not create an entry; a text never set
    // reads as an empty string.
    std::string Text(platform::ViewText which) const override {
        auto it = texts.find(which);
        return it == texts.end() ? std::string() : it->second;
    }
    // Each call replaces the bar's last values and counts one draw, so a test can check both the
    // final state and how often it was redrawn.
    void ShowProgress(platform::ProgressBarId bar, double min, double max, double value) override {
        progress[bar] = {min, max, value};
        ++progressDraws;
    }
    // operator[] creates an empty list for an unknown id, so DriveCount gives 0 afterwards either
    // way.
    void ClearDrives(platform::DriveListId list) override { drives[list].clear(); }
    void AddDrive(platform::DriveListId list, const std::string& name) override {
        drives[list].push_back(name);
    }
    int DriveCount(platform::DriveListId list) const override {
        auto it = drives.find(list);
        return it == drives.end() ? 0 : static_cast<int>(it->second.size());
    }
    void SelectDrive(platform::DriveListId list, int index) override {
        selectedDrive[list] = index;
    }
    // This gives an empty name when the list or its selection is unknown or the index lies outside
    // the list; for example, drives {"A","B"} with selection 2 or -1 both give "".
    std::string SelectedDrive(platform::DriveListId list) const override {
        auto d = drives.find(list);
        auto s = selectedDrive.find(list);
        if (d == drives.end() || s == selectedDrive.end() || s->second < 0 ||
            s->second >= static_cast<int>(d->second.size())) {
            return {};
        }
        return d->second[static_cast<std::size_t>(s->second)];
    }
    // This mirrors typing a name into the drive box: it selects the index of the entry equal to
    // name, or -1 when none matches exactly, which SelectedDrive then reads as no selection.
    void SetDriveText(platform::DriveListId list, const std::string& name) override {
        const std::vector<std::string>& entries = drives[list];
        auto it = std::find(entries.begin(), entries.end(), name);
        selectedDrive[list] = it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
    }
    platform::TreeView& SourceTree() override { return tree; }
    // The count is raised before onEvents runs, so eventPumps includes the pump in which a test's
    // click happens.
    void ProcessPendingEvents() override {
        ++eventPumps;
        if (onEvents) {
            onEvents();
        }
    }
    // The second parameter is ignored. Answers come from retryAnswers in order, then 0; for
    // example, with {4}, the first error gets 4 and the second gets 0.
    int ShowError(const std::string& message, bool) override {
        errors.push_back(message);
        if (retryAnswers.empty()) {
            return 0;
        }
        int answer = retryAnswers.front();
        retryAnswers.erase(retryAnswers.begin());
        return answer;
    }

    // Answers from the script in turn; once it is used up, the safe answer. Nothing waits.
    platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override {
        // The default answer is derived from the request's buttons and is replaced by the next
        // scripted answer while any remain.
        platform::MessageAnswer answer = platform::SafeAnswer(request.buttons);
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        // The box is recorded before onMessage runs, so the hook already finds it in messages.
        messages.push_back({request, answer});
        if (onMessage) {
            onMessage(request);
        }
        return answer;
    }
    void ShowMainWindow(platform::WindowShow state) override {
        windowShow = state;
        // Every call is kept, including repeats of the same state.
        showChanges.push_back(state);
    }
    platform::WindowShow MainWindowShow() const override { return windowShow; }
    void SetEnabled(platform::ViewControl control, bool on) override {
        enabled[control] = on;
        enableOrder.push_back(control);
    }
    bool Enabled(platform::ViewControl control) const override {
        auto it = enabled.find(control);
        // A control that was never passed to SetEnabled counts as enabled.
        return it == enabled.end() || it->second;
    }
    // With nobodyThere set, this reports the preview as not shown, without counting it or running
    // onPreview.
    bool ShowPreviewModal() override {
        if (nobodyThere) {
            return false;
        }
        ++previewShown;
        if (onPreview) {
            onPreview();
        }
        return true;
    }
    void ShowScenaristPause() override {
        ++pauseShown;
        if (onPause) {
            onPause();
        }
    }
    void CloseHelpViewer() override { ++helpClosed; }
    // The count is raised before onUnload runs, so the hook sees this unload already counted.
    void UnloadAllWindows() override {
        ++windowsUnloaded;
        if (onUnload) {
            onUnload();
        }
    }

    // The texts of the message boxes shown, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Shown& m : messages) {
            texts.push_back(m.request.text);
        }
        return texts;
    }

    // These are the last min, max and value passed to ShowProgress for one bar.
    struct Bar {
        double min{0}, max{0}, value{0};
    };
    // Each Shown pairs a message request with the answer returned for it.
    struct Shown {
        platform::MessageRequest request;
        platform::MessageAnswer answer;
    };

    std::vector<std::string> logLines;
    int selectedLogLine{-1};
    std::map<platform::ViewText, std::string> texts;
    std::map<platform::ProgressBarId, Bar> progress;
    int progressDraws{0};
    std::map<platform::DriveListId, std::vector<std::string>> drives;
    std::map<platform::DriveListId, int> selectedDrive;
    platform::MemoryTree tree;  // the source tree
    int eventPumps{0};
    std::function<void()> onEvents;                // runs inside each event pump (a click, say)
    std::vector<std::string> errors;               // every error shown
    std::vector<int> retryAnswers;                 // answers given to errors in turn; then 0
    std::vector<Shown> messages;                   // every message box shown, with its answer
    std::vector<platform::MessageAnswer> answers;  // the script of answers to message boxes
    std::function<void(const platform::MessageRequest&)> onMessage;  // runs inside each box
    platform::WindowShow windowShow{platform::WindowShow::Normal};
    std::vector<platform::WindowShow> showChanges;   // every change of the show state
    std::map<platform::ViewControl, bool> enabled;   // controls not listed are enabled
    std::vector<platform::ViewControl> enableOrder;  // every SetEnabled call, in order
    int previewShown{0};
    bool nobodyThere{false};  // an automated start: the preview is not shown
    int pauseShown{0};
    int helpClosed{0};
    int windowsUnloaded{0};
    std::function<void()> onPreview;  // runs while the preview window is "open"
    std::function<void()> onPause;
    std::function<void()> onUnload;  // runs while the windows unload
};

}  // namespace velundra::testing
