#pragma once

#include <string>
#include <vector>

#include "platform/file_picker.h"

namespace velundra::testing {

// Answers the open-file dialog with a given path (empty: the user cancels) and records what
// it was asked; installs itself for its lifetime.
class ScriptedFilePicker : public platform::FilePicker {
  public:
    explicit ScriptedFilePicker(std::string answer = {}) : answer_(std::move(answer)) {
        platform::SetFilePicker(this);
    }
    ~ScriptedFilePicker() override { platform::SetFilePicker(nullptr); }

    std::string PickFile(const platform::FilePickRequest& request) override {
        requests.push_back(request);
        return answer_;
    }

    std::vector<platform::FilePickRequest> requests;

  private:
    std::string answer_;
};

}  // namespace velundra::testing
