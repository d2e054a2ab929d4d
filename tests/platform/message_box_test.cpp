// The message box module's own seam: a capture takes the boxes while it
// lives and hands them back to the one before.
#include <gtest/gtest.h>

#include <memory>

#include "platform/message_box.h"

namespace {

// Captures nest: while inner lives it alone takes boxes and answers No, and once it ends outer
// takes them again. A box without a question gets Ok whatever the capture answers. Outer ends with
// 3 boxes, not 4, because inner's box is never handed back.
TEST(MessageBoxCapture, TakesEveryBoxAndAnswersTheQuestion)
{
    MessageBoxCapture outer(kAnswerYes);
    EXPECT_EQ(ShowMessageBox("ERROR", "first"), kAnswerOk);
    EXPECT_EQ(ShowMessageBox("ERROR", "Go on?", kButtonsYesNo, kIconError), kAnswerYes);
    {
        MessageBoxCapture inner;  // answers No
        EXPECT_EQ(ShowMessageBox("ERROR", "Go on?", kButtonsYesNo), kAnswerNo);
        ASSERT_EQ(inner.Boxes().size(), 1u);
        EXPECT_EQ(inner.Boxes()[0].text, "Go on?");
    }
    ShowMessageBox("Error", "last", kButtonsOk, kIconInformation);
    ASSERT_EQ(outer.Boxes().size(), 3u);
    EXPECT_EQ(outer.Boxes()[0].caption, "ERROR");
    EXPECT_EQ(outer.Boxes()[1].buttons, kButtonsYesNo);
    EXPECT_EQ(outer.Boxes()[1].icon, kIconError);
    EXPECT_EQ(outer.Boxes()[2].caption, "Error");
    EXPECT_EQ(outer.Boxes()[2].text, "last");
    EXPECT_EQ(outer.Boxes()[2].icon, kIconInformation);
    outer.Clear();
    EXPECT_TRUE(outer.Boxes().empty());
}

// Ending the second capture while the third still lives leaves the third in place. After the third
// ends, boxes go to the first, passing over the second, which has already ended.
TEST(MessageBoxCapture, OneEndingOutOfTurnLeavesTheOthersInPlace)
{
    MessageBoxCapture first;
    {
        auto second = std::make_unique<MessageBoxCapture>();
        MessageBoxCapture third;
        second.reset();
        ShowMessageBox("c", "to the third");
        EXPECT_EQ(third.Boxes().size(), 1u);
    }
    ShowMessageBox("c", "to the first");
    ASSERT_EQ(first.Boxes().size(), 1u);
    EXPECT_EQ(first.Boxes()[0].text, "to the first");
}

}  // namespace
