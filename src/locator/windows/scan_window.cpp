/*
 * Shows a small "Scanning" window with a caption and a wrapping label that ShowFolder updates with
 * each folder the search enters.
 */
#include "locator/windows/scan_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velundra::locator {

ScanWindow::ScanWindow() {
    setObjectName(QStringLiteral("Scan"));
    setWindowTitle(QStringLiteral("Scanning"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Scanning Directory:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption);
    scanDir_ = new QLabel(this);
    scanDir_->setObjectName(QStringLiteral("ScanDir"));
    scanDir_->setWordWrap(true);
    scanDir_->setMinimumSize(355, 42);
    layout->addWidget(scanDir_);
    resize(397, 74);
}

void ScanWindow::ShowFolder(const std::string& folder) {
    scanDir_->setText(QString::fromStdString(folder));
    // Paints at once, because the search runs without the event loop and would otherwise show
    // nothing until it ends.
    repaint();
}

}  // namespace velundra::locator
