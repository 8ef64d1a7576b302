// A box nobody is there to answer: its text goes into the main log whatever the logging
// switch, and it takes the answer that lets nothing happen, which the log names.
#include "core/unattended_box.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/settings.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using testing::ReadLines;

class UnattendedBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings.Add();
        Options().Default_Enable_Log = 0;  // the user's switch is off: the log still gets it
        MainLog.File((dir / "main.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
    }
    void TearDown() override {
        MainLog.Active(false);
        AppSettings.Clear();
    }

    testing::TempDir dir;
};

TEST_F(UnattendedBoxTest, TheBoxIsLoggedAndAQuestionTakesTheAnswerThatChangesNothing) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
        const char* answerLine;  // nullptr: a lone Ok box asks nothing
    };
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok, nullptr},
        {MessageButtons::YesNo, MessageAnswer::No, "answered No"},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel, "answered Cancel"},
        {MessageButtons::OkCancel, MessageAnswer::Cancel, "answered Cancel"},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel, "answered Cancel"},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Abort, "answered Abort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        std::filesystem::remove(dir / "main.LOG");
        const MessageAnswer answer = AnswerUnattended(
            {"Incorrect File copying has been identified,\r\nContinue anyway?", "ReBuilder Error",
             c.buttons, platform::MessageIcon::Critical});
        EXPECT_EQ(answer, c.answer);
        const std::vector<std::string> lines = ReadLines(dir / "main.LOG");
        ASSERT_EQ(lines.size(), c.answerLine != nullptr ? 2u : 1u);
        // One line for the box, its text's lines joined.
        EXPECT_EQ(lines[0], "Box \"ReBuilder Error\": Incorrect File copying has been "
                            "identified, Continue anyway?\r");
        if (c.answerLine != nullptr) {
            EXPECT_NE(lines[1].find(c.answerLine), std::string::npos) << lines[1];
        }
    }
}

TEST_F(UnattendedBoxTest, ABoxWithoutATitleIsNamedAfterTheProgram) {
    AnswerUnattended({"SOMETHING WENT WRONG - ABORTING", "", MessageButtons::Ok});
    EXPECT_EQ(ReadLines(dir / "main.LOG"),
              std::vector<std::string>{"Box \"Velundra\": SOMETHING WENT WRONG - ABORTING\r"});
}

}  // namespace
}  // namespace velundra
