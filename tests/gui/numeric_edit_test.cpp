#include "fake_platform.h"
#include "platform/numeric_edit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(NumericEditTest, TypingFollowsTheFormatWithABeep) {
    TFakePlatform cPlatform;
    QLineEdit cEdit;
    AttachNumberFormat(&cEdit, true, 5, true, 3);
    QTest::keyClicks(&cEdit, "-12a3.45678");
    EXPECT_EQ(cEdit.text(), "-123.456");
    EXPECT_EQ(cPlatform.iBeeps, 3); // the letter and the two excess decimals
    EXPECT_EQ(cEdit.cursorPosition(), 8);

    cEdit.setText("x"); // a program's own change is not checked
    EXPECT_EQ(cEdit.text(), "x");
}
