#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace velundra::ui {

class lvButtons_H;

// The option buttons of one parent widget, in the order they joined. It lives as a child of
// that widget and holds guarded pointers, so a destroyed button can never be reached through
// it.
class OptionGroup : public QObject {
    Q_OBJECT

public:
    // The group of container; with create, made when it has none yet.
    static OptionGroup* Of(QWidget* container, bool create);

    std::vector<QPointer<lvButtons_H>> members;

private:
    explicit OptionGroup(QWidget* container);
};

}  // namespace velundra::ui
