#pragma once

#include <string>
#include <vector>

#include "platform/folder_picker.h"

namespace velundra::testing {

// Answers the folder picker with a given path (empty: the user cancels) and records what it
// was asked; installs itself for its lifetime.
class ScriptedFolderPicker : public platform::FolderPicker {
  public:
    explicit ScriptedFolderPicker(std::string answer = {}) : answer_(std::move(answer)) {
        platform::SetFolderPicker(this);
    }
    // Answers in turn; once they are used up, a cancel.
    explicit ScriptedFolderPicker(std::vector<std::string> answers)
        : answers_(std::move(answers)), inTurn_(true) {
        platform::SetFolderPicker(this);
    }
    ~ScriptedFolderPicker() override { platform::SetFolderPicker(nullptr); }

    std::string PickFolder(const platform::FolderPickRequest& request) override {
        requests.push_back(request);
        if (inTurn_) {
            if (answers_.empty()) {
                return {};
            }
            std::string answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        }
        return answer_;
    }

    std::vector<platform::FolderPickRequest> requests;

  private:
    std::string answer_;
    std::vector<std::string> answers_;
    bool inTurn_{false};
};

}  // namespace velundra::testing
