/*
 * Adapts the engine's file and folder pickers to Qt dialogs parented to the widget each picker was
 * built with. Windows-style filter strings are turned into Qt name filters whose letters match
 * either case. A cancelled dialog gives back an empty string.
 */
#include "ui/main/qt_pickers.h"

#include <QFileDialog>
#include <QStringList>

namespace velundra::ui {
namespace {

// Each letter as a class of its two cases, since the Windows tools' names come in any case.
QString AnyCase(const QString& pattern) {
    QString result;
    for (QChar c : pattern) {
        // Only characters with distinct cases become a class; dots, digits and '*' pass through,
        // so "*.exe" becomes "*.[Ee][Xx][Ee]".
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            result += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

QString QtFileFilter(const std::string& windowsFilter) {
    const QStringList parts = QString::fromStdString(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in name|patterns pairs; a trailing name with no patterns after it is dropped,
    // since i + 1 must be in range. "All Files|*.exe" gives "All Files (*.[Ee][Xx][Ee])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << AnyCase(pattern.trimmed());
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    // ";;" separates one Qt filter from the next.
    return filters.join(QStringLiteral(";;"));
}

std::string QtFilePicker::PickFile(const platform::FilePickRequest& request) {
    return QFileDialog::getOpenFileName(owner_, QString::fromStdString(request.title),
                                        QString::fromStdString(request.initialFolder),
                                        QtFileFilter(request.filter))
        .toStdString();
}

std::string QtFolderPicker::PickFolder(const platform::FolderPickRequest& request) {
    const QString title = QString::fromStdString(request.title);
    // An empty initial folder falls back to the request's root.
    const QString start = QString::fromStdString(
        request.initialFolder.empty() ? request.root : request.initialFolder);
    if (request.includeFiles) {
        // The dialog that lists files lets a file be chosen as well as a folder.
        QFileDialog dialog(owner_, title, start);
        // AnyFile also accepts a typed name that does not exist yet; no overwrite question is
        // asked for one that does.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return {};
        }
        // Only the first selected path is returned.
        return dialog.selectedFiles().front().toStdString();
    }
    return QFileDialog::getExistingDirectory(owner_, title, start).toStdString();
}

}  // namespace velundra::ui
