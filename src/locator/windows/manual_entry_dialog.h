#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "locator/manual_entry.h"

class QLineEdit;
class QPushButton;

namespace velundra::locator {

// What the open-file dialog is asked to show. It starts where the previous one ended: the
// file last chosen and the filter last used.
struct FilePickRequest {
    std::string title;
    std::string initialFolder;
    std::string initialFile;  // the file last chosen; empty the first time
    std::vector<std::string> filters;
    int filter{0};
};
struct FilePickAnswer {
    std::string path;  // empty: cancelled
    int filter{0};
};
using FilePicker = std::function<FilePickAnswer(const FilePickRequest&)>;

// The window "Browse For Scenarist": the user types or browses for the executable of each
// version and saves them. Closing it from its frame writes nothing.
class ManualEntryDialog final : public QWidget {
    Q_OBJECT

public:
    // picker: the open-file dialog (empty: the toolkit's own); messages go to message
    // (empty: a message box).
    explicit ManualEntryDialog(FilePicker picker = {},
                               std::function<void(const std::string&)> message = {});

    void Browse(int index);  // BrowseScen(index)
    void Save();             // Save Settings

private:
    FilePickAnswer PickWithToolkit(const FilePickRequest& request);

    ManualEntry entry_;
    FilePicker picker_;
    std::function<void(const std::string&)> message_;
    FilePickRequest request_;
    std::array<QLineEdit*, 3> paths_{};
};

}  // namespace velundra::locator
