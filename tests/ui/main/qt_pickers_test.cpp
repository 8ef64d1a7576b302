// The Windows dialog filters the pickers are given, as Qt's file dialog takes them.
#include "ui/main/qt_pickers.h"

#include <gtest/gtest.h>

namespace velundra::testing {
namespace {

TEST(QtFileFilterTest, PatternsMatchNamesWhateverTheirCase) {
    struct Case {
        const char* windows;
        const char* qt;
    } cases[] = {
        {"SoftEncode|Sftencdd.exe|All Files|*.exe",
         "SoftEncode ([Ss][Ff][Tt][Ee][Nn][Cc][Dd][Dd].[Ee][Xx][Ee]);;All Files (*.[Ee][Xx][Ee])"},
        {"CCE Executable|cctspt.exe;cct2.exe|All Files (.exe)|*.exe",
         "CCE Executable ([Cc][Cc][Tt][Ss][Pp][Tt].[Ee][Xx][Ee] [Cc][Cc][Tt]2.[Ee][Xx][Ee]);;"
         "All Files (.exe) (*.[Ee][Xx][Ee])"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::QtFileFilter(c.windows).toStdString(), c.qt) << c.windows;
    }
}

}  // namespace
}  // namespace velundra::testing
