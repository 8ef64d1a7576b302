#pragma once

#include <QString>
#include <string>

#include "platform/file_picker.h"
#include "platform/folder_picker.h"

class QWidget;

namespace velundra::ui {

// Qt's open-file dialog, asked by the engine's file picker.
class QtFilePicker final : public platform::FilePicker {
public:
    explicit QtFilePicker(QWidget* owner) : owner_(owner) {}
    std::string PickFile(const platform::FilePickRequest& request) override;

private:
    QWidget* owner_;
};

// Qt's folder dialog, asked by the engine's folder picker.
class QtFolderPicker final : public platform::FolderPicker {
public:
    explicit QtFolderPicker(QWidget* owner) : owner_(owner) {}
    std::string PickFolder(const platform::FolderPickRequest& request) override;

private:
    QWidget* owner_;
};

// The Windows dialog filter ("SoftEncode|Sftencdd.exe|All Files|*.exe") as Qt's
// ("SoftEncode ([Ss][Ff]...);;All Files (*.[Ee][Xx][Ee])"): names match whatever their case.
QString QtFileFilter(const std::string& windowsFilter);

}  // namespace velundra::ui
