#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace velundra::locator {

// The window "Scanning" shown while the search runs: it names the folder being entered.
// The search does not hand control to the event loop, so the window is repainted at once
// after each change and takes no input meanwhile.
class ScanWindow final : public QWidget {
    Q_OBJECT

public:
    ScanWindow();
    void ShowFolder(const std::string& folder);

private:
    QLabel* scanDir_;
};

}  // namespace velundra::locator
