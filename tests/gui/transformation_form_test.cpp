// Edit > Transformation: the dialog's controls, the preview in the plot and the program written
// into the editor.
#include "app/program_editor.h"
#include "app/transformation_form.h"
#include "fake_platform.h"
#include "util/message_list.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A rapid to X10 Y0, then a clockwise quarter arc to X0 Y-10, and back to the start.
const char* const kArc = "%\nN10 G90 G80 G40\nN20 G49\nN30 G17\nN40 G54 G92 X0. Y0. Z0.\n"
                         "N50 M06 T1\nN60 S1000 M03\nN70 G00 X10. Y0.\nN80 G01 Z-1. F100\n"
                         "N90 G02 X0. Y-10. I-10. J0.\nN100 G00 Z0.\nN110 X0. Y0.\nN120 M05\n"
                         "N130 M30\n%";

// Loads a small milling program with one clockwise arc into an editor and hands that editor, a
// plot and a message list to the transformation form by pointer. The tests fill the form's
// controls, through SetTransformation or by finding a child widget by its object name, and then
// read them back or run Preview or Apply. Results are judged by the plot's current position, the
// editor's text and the messages collected.
class TransformationFormTest : public ::testing::Test {
protected:
    TransformationFormTest() {
        cEditor.setPlainText(QString::fromLatin1(kArc));
        cForm.SetProgram(&cEditor, &cPlot, &cMessages);
    }
    // Gives null when no line edit has that object name, and callers dereference the result
    // unchecked, so renaming a control crashes the test instead of failing an expectation.
    QLineEdit* Box(const char* pName) { return cForm.findChild<QLineEdit*>(pName); }

    TFakePlatform cPlatform;
    TProgramEditor cEditor;
    TGLPlot cPlot;
    TVectorMessageList cMessages;
    // Declared last so that it is destroyed first, while the editor, plot and messages it was
    // given still exist.
    TTransformationForm cForm;
};

TEST_F(TransformationFormTest, ControlsGiveTheTransformationAndBack) {
    STransformation sWanted;
    sWanted.dScale = 2.5;
    sWanted.bMirrorY = true;
    sWanted.dRotation = -30;
    sWanted.sMove = {10, -20.5, 1};
    cForm.SetTransformation(sWanted);
    EXPECT_EQ(Box("editScale")->text(), "2.500");
    const STransformation sRead = cForm.Transformation();
    // Exact comparison works because 2.5 and -20.5 have exact binary forms and fit in three
    // decimals, so the trip through text loses nothing.
    EXPECT_EQ(sRead.dScale, 2.5);
    EXPECT_FALSE(sRead.bMirrorX);
    EXPECT_TRUE(sRead.bMirrorY);
    EXPECT_EQ(sRead.dRotation, -30);
    EXPECT_EQ(sRead.sMove.x, 10);
    EXPECT_EQ(sRead.sMove.y, -20.5);
    EXPECT_EQ(sRead.sMove.z, 1);
    // A box the user has emptied counts 0.
    Box("editMoveX")->clear();
    EXPECT_EQ(cForm.Transformation().sMove.x, 0);
}

TEST_F(TransformationFormTest, PreviewDrawsTheMovedProgramAndLeavesTheEditor) {
    STransformation sMove;
    sMove.sMove = {100, 0, 0};
    cForm.SetTransformation(sMove);
    cPlot.GLMove(-500, -500, 0); // an older drawing goes
    EXPECT_TRUE(cForm.Preview()) << testing::PrintToString(cMessages.Lines());
    // The last point drawn: the start, moved.
    EXPECT_NEAR(cPlot.CurrentPosition().x, 100, 1e-4);
    // The program ends at X0 Y0, so a move of 100, 0 must end at 100, 0.
    EXPECT_NEAR(cPlot.CurrentPosition().y, 0, 1e-4);
    EXPECT_EQ(cEditor.toPlainText(), QString::fromLatin1(kArc));
}

TEST_F(TransformationFormTest, ApplyWritesTheMirroredProgramWithArcsTurnedAndUndoBringsItBack) {
    cForm.findChild<QCheckBox*>("chkbxMirrorX")->setChecked(true);
    EXPECT_TRUE(cForm.Apply()) << testing::PrintToString(cMessages.Lines());
    const QString sText = cEditor.toPlainText();
    EXPECT_TRUE(sText.contains("G03")) << sText.toStdString();
    EXPECT_FALSE(sText.contains("G02")) << sText.toStdString();
    // Mirroring negates X, so X10. becomes X-10., and the clockwise G02 must turn into G03 to keep
    // the arc's shape.
    EXPECT_TRUE(sText.contains("X-10.")) << sText.toStdString();
    EXPECT_FALSE(sText.contains("\r"));
    // A single undo must restore the whole text, so Apply has to replace it as one undo step.
    cEditor.undo();
    EXPECT_EQ(cEditor.toPlainText(), QString::fromLatin1(kArc));
}

TEST_F(TransformationFormTest, AScaleOfZeroIsRefusedAndTheEditorKept) {
    Box("editScale")->setText("0");
    EXPECT_FALSE(cForm.Apply());
    EXPECT_EQ(cEditor.toPlainText(), QString::fromLatin1(kArc));
    // Asserted, not expected, because Line(0) is read next and needs a message to be there.
    ASSERT_EQ(cMessages.Count(), 1);
    EXPECT_NE(cMessages.Line(0).find("Scale factor must be greater than 0"), std::string::npos)
        << cMessages.Line(0);
}

} // namespace
