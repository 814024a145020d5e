// The main window's generator commands: the header dialog's code and the footer appended to the
// editor by one engine kept between the commands, the check window shown only when there is a
// message to read, and the generated program checked like a typed one.
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"
#include "util/message_list.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sets the boxes and presses the button of a modal dialog as soon as it shows.
void AnswerWhenShown(QDialog* pDialog, const char* pButton,
                     std::vector<std::pair<const char*, const char*>> cBoxes = {}) {
    auto* pTimer = new QTimer(pDialog);
    QObject::connect(pTimer, &QTimer::timeout, pDialog, [=] {
        if (!pDialog->isVisible())
            return;
        pTimer->deleteLater();
        for (const auto& [pBox, pText] : cBoxes)
            pDialog->findChild<QLineEdit*>(pBox)->setText(QString::fromLatin1(pText));
        pDialog->findChild<QPushButton*>(pButton)->click();
    });
    pTimer->start(10);
}

// The header of the dialog's defaults in Meldas words, then the footer: back to the start,
// the end with rewind and the closing "%".
const char* const kDefaultProgram = "%\n"
                                    "O100000 (UNNAMED)\n"
                                    "G90 G80 G40 \n"
                                    "G49 \n"
                                    "G17 \n"
                                    "G54 G92 X0. Y0. Z0. B0. \n"
                                    "G00 Z300. \n"
                                    "M08 F300 \n"
                                    "M03 S1000 \n"
                                    "N1 \n"
                                    "N9900 \n"
                                    "M09 \n"
                                    "M05 \n"
                                    "G00 Z0. \n"
                                    "M30 \n"
                                    "%\n";

class GeneratorCommandsTest : public ::testing::Test {
protected:
    QString Text() const { return cForm.Editor()->toPlainText(); }
    QString CheckStatus() const {
        return cForm.NCCheckF1()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
    }

    TFakePlatform cPlatform;
    TMainForm cForm;
};

TEST_F(GeneratorCommandsTest, DefaultHeaderThenFooterAppendAProgramThatChecksClean) {
    AnswerWhenShown(cForm.GenHeaderFrm(), "btnApply");
    cForm.GenerateHeader();
    cForm.GenerateFooter();
    EXPECT_EQ(Text().toStdString(), kDefaultProgram);
    EXPECT_EQ(cForm.CurrentFileName(), "Untitled");
    EXPECT_FALSE(cForm.NCCheckF1()->isVisible()); // nothing to read
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    cForm.CheckAndDraw();
    cForm.NCCheckF1()->StartRun();
    EXPECT_EQ(CheckStatus(), "0 errors, 0 warnings");
}

TEST_F(GeneratorCommandsTest, HeaderStartsAnewAndTheFooterFollowsTheEditorsEnd) {
    cForm.Editor()->setPlainText(QStringLiteral("(old program)"));
    cForm.Editor()->document()->setModified(true);
    cPlatform.cAnswers = {EMsgAnswer::No}; // do not save the old program
    AnswerWhenShown(cForm.GenHeaderFrm(), "btnCancel");
    cForm.GenerateHeader();
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"Save changes to NC Program?"});
    // Emptied; a cancelled header leaves only the program start of the fresh engine.
    EXPECT_EQ(Text().toStdString(), "%\n");

    // The footer after typed lines: appended after them, never at the caret.
    cForm.Editor()->setPlainText(QStringLiteral("(first)\n(second)"));
    QTextCursor cCursor = cForm.Editor()->textCursor();
    cCursor.setPosition(0);
    cForm.Editor()->setTextCursor(cCursor);
    cForm.GenerateFooter();
    EXPECT_TRUE(Text().startsWith(QStringLiteral("(first)\n(second)\nN9900 \n")))
        << Text().toStdString();
    EXPECT_TRUE(Text().endsWith(QStringLiteral("\nM30 \n%"))) << Text().toStdString();
}

TEST_F(GeneratorCommandsTest, AMessageShowsTheCheckWindowWithTheEditorAsSource) {
    AnswerWhenShown(cForm.GenHeaderFrm(), "btnApply", {{"editProgNo", "12"}});
    cForm.GenerateHeader();
    EXPECT_TRUE(Text().startsWith(QStringLiteral("%\nO12 (UNNAMED)\n")));
    TNCCheckF1& cCheck = *cForm.NCCheckF1();
    EXPECT_TRUE(cCheck.isVisible());
    EXPECT_EQ(cCheck.GetErrorList()->Count(), 1);
    EXPECT_EQ(cCheck.GetErrorList()->Line(0),
              "   Error in line 1: Program number must be between 9999 and 99999999 (Orvik rule)");
    EXPECT_EQ(cCheck.SourceKind(), ECheckSource::Editor);
}

} // namespace
