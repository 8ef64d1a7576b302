#pragma once

#include <QApplication>
#include <cstdlib>

namespace velundra::testing {

// The one application object of a test program that opens windows, on the offscreen
// platform unless the test run names another.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "velundra_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace velundra::testing
