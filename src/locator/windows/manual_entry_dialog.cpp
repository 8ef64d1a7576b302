/*
 * Builds the "Browse For Scenarist" window: one label, text box and browse button per version,
 * plus a save button. Browse asks the picker for a file, copies the boxes into a ManualEntry, lets
 * PlacePicked choose the row and shows the result. Save copies the boxes and writes them through
 * ManualEntry::Save. The picker and the message sink can be injected; when they are left empty, a
 * toolkit file dialog and a message box are used.
 */
#include "locator/windows/manual_entry_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "platform/wine_paths.h"

namespace velundra::locator {
namespace {

constexpr std::array<const char*, 3> kRowLabels = {"Scenarist 2.6", "Scenarist 2.7", "Scenarist 3.0"};

std::string WineDriveC() {
    return platform::WineNativePath("C:\\");
}

}  // namespace

ManualEntryDialog::ManualEntryDialog(FilePicker picker, std::function<void(const std::string&)> message)
    : picker_(std::move(picker)), message_(std::move(message)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Browse For Scenarist"));
    // main holds the dialog as a local object, so closing it must hide it rather than delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!picker_) {
        // The default picker captures this, so it must not outlive the dialog.
        picker_ = [this](const FilePickRequest& r) { return PickWithToolkit(r); };
    }
    if (!message_) {
        message_ = [this](const std::string& text) {
            QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
        };
    }
    request_.title = "Browse to your Scenarist Executable";
    request_.initialFolder = WineDriveC();
    // Only the index into these filters reaches PickWithToolkit; it builds its own filter strings
    // in the same order.
    request_.filters = {"Scenarist Executable (Scenarist.exe)", "All Files (*.*)"};

    auto* layout = new QGridLayout(this);
    auto* label1 = new QLabel(
        QStringLiteral("Could not find Scenarist installed in your C:\\Program Files directory"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Please specify where you installation of Scenarist is "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label1, 0, 0, 1, 3, Qt::AlignHCenter);
    layout->addWidget(label2, 1, 0, 1, 3, Qt::AlignHCenter);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kRowLabels[static_cast<std::size_t>(i)]), this);
        // Row labels are numbered from Label3, after the two heading labels.
        label->setObjectName(QStringLiteral("Label%1").arg(i + 3));
        paths_[static_cast<std::size_t>(i)] = new QLineEdit(this);
        paths_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("ScenaristPath%1").arg(i));
        paths_[static_cast<std::size_t>(i)]->setMinimumWidth(348);
        auto* browse = new QPushButton(this);
        browse->setObjectName(QStringLiteral("BrowseScen%1").arg(i));
        browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        browse->setToolTip(QStringLiteral("Browse"));
        // i is captured by value, so each button browses for its own row.
        connect(browse, &QPushButton::clicked, this, [this, i] { Browse(i); });
        layout->addWidget(label, i + 2, 0);
        layout->addWidget(paths_[static_cast<std::size_t>(i)], i + 2, 1);
        layout->addWidget(browse, i + 2, 2);
    }
    auto* save = new QPushButton(QStringLiteral("Save Settings"), this);
    save->setObjectName(QStringLiteral("Save"));
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    layout->addWidget(save, 5, 0, 1, 3, Qt::AlignHCenter);
}

void ManualEntryDialog::Browse(int index) {
    const FilePickAnswer answer = picker_(request_);
    if (answer.path.empty()) {
        return;
    }
    // Remembered only after a real pick, so a cancelled dialog leaves the next one where the last
    // pick was.
    request_.initialFile = answer.path;
    request_.filter = answer.filter;
    // The typed text is copied first, so PlacePicked changes one box and the other rows keep what
    // the user typed.
    for (std::size_t i = 0; i < 3; ++i) {
        entry_.boxes[i] = paths_[i]->text().toStdString();
    }
    std::optional<ManualEntry::Placed> placed = entry_.PlacePicked(index, answer.path);
    if (!placed) {
        message_(kNoVersionMessage);
        return;
    }
    const auto row = static_cast<std::size_t>(placed->row);
    // Only the row that PlacePicked filled is written back; the other text boxes stay untouched.
    paths_[row]->setText(QString::fromStdString(entry_.boxes[row]));
    if (placed->otherVersion) {
        message_(kOtherVersionMessage);
    }
}

void ManualEntryDialog::Save() {
    for (std::size_t i = 0; i < 3; ++i) {
        entry_.boxes[i] = paths_[i]->text().toStdString();
    }
    // The result of the write is ignored: the window closes even if a value was not stored.
    entry_.Save();
    // Closing the last window ends app.exec in main under the toolkit's default
    // quit-on-last-window rule.
    close();
}

FilePickAnswer ManualEntryDialog::PickWithToolkit(const FilePickRequest& request) {
    QFileDialog dialog(this, QString::fromStdString(request.title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The executable's name in any letter case, as Windows would find it.
    const QStringList filters = {
        QStringLiteral("Scenarist Executable ([Ss][Cc][Ee][Nn][Aa][Rr][Ii][Ss][Tt].[Ee][Xx][Ee])"),
        QStringLiteral("All Files (*)")};
    dialog.setNameFilters(filters);
    // An out-of-range index makes value return an empty string, so no filter is selected.
    dialog.selectNameFilter(filters.value(request.filter));
    // The first time, the dialog opens in wine's C: folder; later it opens on the last file
    // picked.
    if (request.initialFile.empty()) {
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    } else {
        dialog.selectFile(QString::fromStdString(request.initialFile));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return {dialog.selectedFiles().front().toStdString(),
            static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace velundra::locator
