/*
 * Tests the answer a message box gives when nobody can answer it: each button set maps to its
 * refusing or cancelling choice, and with no window a question returns that choice without asking.
 */
#include "platform/main_view.h"

#include <gtest/gtest.h>

namespace velundra::platform {
namespace {

// A box nobody can answer lets nothing happen.
TEST(MainView, TheSafeAnswerOfEachButtonSet) {
    EXPECT_EQ(SafeAnswer(MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(SafeAnswer(MessageButtons::OkCancel), MessageAnswer::Cancel);
    EXPECT_EQ(SafeAnswer(MessageButtons::AbortRetryIgnore), MessageAnswer::Abort);
    EXPECT_EQ(SafeAnswer(MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(SafeAnswer(MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(SafeAnswer(MessageButtons::RetryCancel), MessageAnswer::Cancel);
}

// The test needs no view to be set. A Yes/No question then comes back No.
TEST(MainView, WithoutAWindowAQuestionGetsTheSafeAnswer) {
    ASSERT_FALSE(HasView());
    EXPECT_EQ(View().ShowMessage(
                  {"Delete existing folder?", "", MessageButtons::YesNo, MessageIcon::Question}),
              MessageAnswer::No);
}

}  // namespace
}  // namespace velundra::platform
