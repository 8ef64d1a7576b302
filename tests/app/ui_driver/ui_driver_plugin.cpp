// Drives the real program's window for the program tests, loaded into it by Qt's own plugin
// mechanism (QT_QPA_GENERIC_PLUGINS=velundrauidriver, QT_PLUGIN_PATH naming the folder that
// holds generic/), so the program carries no test code. It reads the script named by
// VELUNDRA_UI_DRIVER once the main window ("MainForm") is shown, one command a line:
//   marks FILE    writes each named menu item and window mark as "name checked enabled"
//   click NAME    triggers the menu item of that object name
//   close         closes the main window and answers its close question Yes, the program's
//                 own end
//   stop          presses the stop button and answers its question Yes, as a user who stops
//                 the job (a close question after it is answered Yes too)
//   lists FILE    writes each list of the options window as "page/list shown-text"
//   choose PAGE LIST ITEM   the user picks ITEM in that list of the options window
//   closeoptions  closes the options window as its close box does
//   replace WINDOW BOX OLD NEW   the user changes every OLD to NEW in that text box
//   press WINDOW NAME   the user clicks that button (left button, pressed and released)
//   texts WINDOW FILE   writes each text box of that window as "box text", line ends as \n
//   start WINDOW NAME   presses that button from the event loop, so that what it starts (a
//                 job) runs while the script goes on
//   until WINDOW NAME TEXT   waits until that label or progress bar shows TEXT (a bar: at
//                 least TEXT percent)
//   exists FILE   waits until FILE exists (the test makes it when the moment has come)
//   grab WINDOW FILE    saves a picture of that window, as it is on screen, to FILE (PNG)
// A wait gives up after 300 seconds, "gave up: COMMAND" appended to VELUNDRA_UI_BOXES, and
// the script ends there.
// Every message box that opens, before the window shows too, is answered with its escape
// button (the answer nobody answering gives) and its text appended to VELUNDRA_UI_BOXES;
// with VELUNDRA_UI_HOLD_BOXES set, its text is appended and it is left open, as a user away
// from the desk leaves it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

QString Env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("MainForm")) {
            return widget;
        }
    }
    return nullptr;
}

void Append(const QString& file, const QString& line) {
    QFile out(file);
    if (out.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream(&out) << line << '\n';
    }
}

void WriteMarks(QWidget* window, const QString& file) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return;
    }
    QTextStream text(&out);
    auto line = [&](const QString& name, bool checked, bool enabled) {
        text << name << ' ' << int(checked) << ' ' << int(enabled) << '\n';
    };
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty()) {
            line(action->objectName(), action->isChecked(), action->isEnabled());
        }
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        line(menu->objectName(), false, menu->menuAction()->isEnabled());
    }
    for (const char* name : {"Option1", "Option2", "Check1"}) {
        if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            line(QString::fromLatin1(name), button->isChecked(), button->isEnabled());
        }
    }
    // Written whole before the test reads it: the marker comes last.
    text << "end\n";
}

QWidget* TopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            return widget;
        }
    }
    return nullptr;
}

void WriteLists(const QString& file) {
    QFile out(file);
    QWidget* options = TopLevel(QStringLiteral("Options"));
    if (options == nullptr || !out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return;
    }
    QTextStream text(&out);
    for (const char* name : {"Encoder", "Matrix", "AC3Correction", "GOP", "Quality", "Custom", "Default"}) {
        QWidget* page = options->findChild<QWidget*>(QString::fromLatin1(name));
        if (page == nullptr) {
            continue;
        }
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            text << name << '/' << box->objectName() << ' ' << box->currentText() << '\n';
        }
    }
    text << "end\n";
}

void Choose(const QString& page, const QString& list, const QString& item) {
    QWidget* options = TopLevel(QStringLiteral("Options"));
    QWidget* tab = options != nullptr ? options->findChild<QWidget*>(page) : nullptr;
    auto* box = tab != nullptr ? tab->findChild<QComboBox*>(list) : nullptr;
    const int index = box != nullptr ? box->findText(item) : -1;
    if (index >= 0) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
}

QPlainTextEdit* TextBox(const QString& window, const QString& box) {
    QWidget* top = TopLevel(window);
    return top != nullptr ? top->findChild<QPlainTextEdit*>(box) : nullptr;
}

void Press(const QString& window, const QString& name) {
    QWidget* top = TopLevel(window);
    QWidget* target = top != nullptr ? top->findChild<QWidget*>(name) : nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->click();
    } else if (target != nullptr) {
        const QPointF at = QRectF(target->rect()).center();
        const QPointF global = target->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    }
}

void WriteTexts(const QString& window, const QString& file) {
    QFile out(file);
    QWidget* top = TopLevel(window);
    if (top == nullptr || !out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return;
    }
    QTextStream text(&out);
    for (QPlainTextEdit* box : top->findChildren<QPlainTextEdit*>()) {
        text << box->objectName() << ' ' << box->toPlainText().replace('\n', QStringLiteral("\\n"))
             << '\n';
    }
    text << "end\n";
}

// Whether a label or progress bar of the window shows the text (a bar: that percentage).
bool Shows(const QString& window, const QString& name, const QString& text) {
    QWidget* top = TopLevel(window);
    QWidget* control = top != nullptr ? top->findChild<QWidget*>(name) : nullptr;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text().contains(text);
    }
    if (auto* bar = qobject_cast<QProgressBar*>(control)) {
        const int span = bar->maximum() - bar->minimum();
        return span > 0 && (bar->value() - bar->minimum()) * 100 >= text.toInt() * span;
    }
    return false;
}

void Grab(const QString& window, const QString& file) {
    if (QWidget* top = TopLevel(window)) {
        top->grab().save(file, "PNG");
    }
}

// A whole job under the sanitizers on a slow machine (scripts/screenshots.sh waits on one)
// ends well within it; a test that must see its program end sooner ends it itself.
constexpr qint64 kWaitLimitMs = 300000;

class UiDriver : public QObject {
public:
    UiDriver() {
        QFile script(Env("VELUNDRA_UI_DRIVER"));
        if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
            commands_ = QString::fromUtf8(script.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        // Two timers: a command may open a box, whose own event loop must still be served.
        connect(&boxes_, &QTimer::timeout, this, &UiDriver::AnswerBox);
        connect(&steps_, &QTimer::timeout, this, &UiDriver::Step);
        boxes_.start(10);
        steps_.start(10);
    }

private:
    void AnswerBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == held_) {
            return;
        }
        Append(Env("VELUNDRA_UI_BOXES"), box->text().replace('\n', ' '));
        if (!qgetenv("VELUNDRA_UI_HOLD_BOXES").isEmpty()) {
            held_ = box;
            return;
        }
        QAbstractButton* answer = box->escapeButton();
        if (confirming_ && box->windowTitle() == QLatin1String("Quit?")) {
            answer = box->button(QMessageBox::Yes);
        }
        if (answer == nullptr && !box->buttons().isEmpty()) {
            answer = box->buttons().front();
        }
        if (answer != nullptr) {
            answer->click();
        }
    }

    void Step() {
        QWidget* window = MainWindow();
        if (window == nullptr || !window->isVisible() || QApplication::activeModalWidget() != nullptr ||
            next_ >= commands_.size()) {
            return;
        }
        const QString command = commands_[next_].trimmed();
        const QString word = command.section(' ', 0, 0);
        const QString rest = command.section(' ', 1);
        const bool waiting =
            (word == QLatin1String("until") &&
             !Shows(rest.section(' ', 0, 0), rest.section(' ', 1, 1), rest.section(' ', 2))) ||
            (word == QLatin1String("exists") && !QFileInfo::exists(rest));
        if (waiting) {
            if (!waitStarted_.isValid()) {
                waitStarted_.start();
            } else if (waitStarted_.hasExpired(kWaitLimitMs)) {
                Append(Env("VELUNDRA_UI_BOXES"), QStringLiteral("gave up: ") + command);
                next_ = commands_.size();
            }
            return;
        }
        waitStarted_.invalidate();
        ++next_;
        if (word == QLatin1String("marks")) {
            WriteMarks(window, rest);
        } else if (word == QLatin1String("click")) {
            if (auto* action = window->findChild<QAction*>(rest)) {
                action->trigger();
            }
        } else if (word == QLatin1String("lists")) {
            WriteLists(rest);
        } else if (word == QLatin1String("choose")) {
            Choose(rest.section(' ', 0, 0), rest.section(' ', 1, 1), rest.section(' ', 2));
        } else if (word == QLatin1String("closeoptions")) {
            if (QWidget* options = TopLevel(QStringLiteral("Options"))) {
                options->close();
            }
        } else if (word == QLatin1String("replace")) {
            if (QPlainTextEdit* box = TextBox(rest.section(' ', 0, 0), rest.section(' ', 1, 1))) {
                box->setPlainText(box->toPlainText().replace(rest.section(' ', 2, 2), rest.section(' ', 3, 3)));
            }
        } else if (word == QLatin1String("press")) {
            Press(rest.section(' ', 0, 0), rest.section(' ', 1, 1));
        } else if (word == QLatin1String("start")) {
            QTimer::singleShot(0, this, [window = rest.section(' ', 0, 0), name = rest.section(' ', 1, 1)] {
                Press(window, name);
            });
        } else if (word == QLatin1String("grab")) {
            Grab(rest.section(' ', 0, 0), rest.section(' ', 1));
        } else if (word == QLatin1String("texts")) {
            WriteTexts(rest.section(' ', 0, 0), rest.section(' ', 1));
        } else if (word == QLatin1String("close")) {
            confirming_ = true;
            window->close();
        } else if (word == QLatin1String("stop")) {
            confirming_ = true;
            Press(window->objectName(), QStringLiteral("finished"));
        }
    }

    QStringList commands_;
    QMessageBox* held_{nullptr};
    qsizetype next_{0};
    QElapsedTimer waitStarted_;
    bool confirming_{false};
    QTimer boxes_;
    QTimer steps_;
};

}  // namespace

class UiDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ui_driver.json")

public:
    QObject* create(const QString& key, const QString&) override {
        return key == QLatin1String("velundrauidriver") ? new UiDriver() : nullptr;
    }
};

#include "ui_driver_plugin.moc"
