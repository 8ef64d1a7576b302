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
    FakeView() { platform::SetView(this); }
    ~FakeView() override { platform::SetView(nullptr); }

    void AddLogLine(const std::string& line) override { logLines.push_back(line); }
    int LogLineCount() const override { return static_cast<int>(logLines.size()); }
    void SelectLogLine(int index) override { selectedLogLine = index; }
    void SetText(platform::ViewText which, const std::string& text) override { texts[which] = text; }
    std::string Text(platform::ViewText which) const override {
        auto it = texts.find(which);
        return it == texts.end() ? std::string() : it->second;
    }
    void ShowProgress(platform::ProgressBarId bar, double min, double max, double value) override {
        progress[bar] = {min, max, value};
        ++progressDraws;
    }
    void ClearDrives(platform::DriveListId list) override { drives[list].clear(); }
    void AddDrive(platform::DriveListId list, const std::string& name) override {
        drives[list].push_back(name);
    }
    int DriveCount(platform::DriveListId list) const override {
        auto it = drives.find(list);
        return it == drives.end() ? 0 : static_cast<int>(it->second.size());
    }
    void SelectDrive(platform::DriveListId list, int index) override { selectedDrive[list] = index; }
    std::string SelectedDrive(platform::DriveListId list) const override {
        auto d = drives.find(list);
        auto s = selectedDrive.find(list);
        if (d == drives.end() || s == selectedDrive.end() || s->second < 0 ||
            s->second >= static_cast<int>(d->second.size())) {
            return {};
        }
        return d->second[static_cast<std::size_t>(s->second)];
    }
    void SetDriveText(platform::DriveListId list, const std::string& name) override {
        const std::vector<std::string>& entries = drives[list];
        auto it = std::find(entries.begin(), entries.end(), name);
        selectedDrive[list] = it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
    }
    platform::TreeView& SourceTree() override { return tree; }
    void ProcessPendingEvents() override {
        ++eventPumps;
        if (onEvents) {
            onEvents();
        }
    }
    int ShowError(const std::string& message, bool) override {
        errors.push_back(message);
        if (retryAnswers.empty()) {
            return 0;
        }
        int answer = retryAnswers.front();
        retryAnswers.erase(retryAnswers.begin());
        return answer;
    }

    struct Bar {
        double min{0}, max{0}, value{0};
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
    std::function<void()> onEvents;       // runs inside each event pump (a click, say)
    std::vector<std::string> errors;      // every error shown
    std::vector<int> retryAnswers;        // answers given to errors in turn; then 0
};

}  // namespace velundra::testing
