// Under a dark desktop palette (Fusion with dark colours) the message list and the editor stay
// legible: every line, read back from the screen, has text that stands out from its background
// as much as readable text must.
#include "app/message_delegate.h"
#include "app/program_editor.h"
#include "platform/message_list_model.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The smallest contrast of normal text that reads well (WCAG 2: 4.5 to 1).
constexpr double kLegibleContrast = 4.5;

QPalette DarkPalette() {
    QPalette cPalette;
    const QColor cWindow(53, 53, 53), cBase(35, 35, 35), cText(230, 230, 230);
    for (const auto eRole : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        cPalette.setColor(eRole, cWindow);
    cPalette.setColor(QPalette::Base, cBase);
    for (const auto eRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        cPalette.setColor(eRole, cText);
    cPalette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    cPalette.setColor(QPalette::HighlightedText, Qt::black);
    return cPalette;
}

double Luminance(QRgb iColour) {
    const auto fnChannel = [](int iValue) {
        const double d = iValue / 255.0;
        return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * fnChannel(qRed(iColour)) + 0.7152 * fnChannel(qGreen(iColour)) +
           0.0722 * fnChannel(qBlue(iColour));
}

double Contrast(QRgb iA, QRgb iB) {
    const auto [dDark, dLight] = std::minmax({Luminance(iA), Luminance(iB)});
    return (dLight + 0.05) / (dDark + 0.05);
}

// The contrast of the line's strongest pixel against its background, taken at the line's right
// end, where no text reaches.
double TextContrast(const QImage& cImage, const QRect& cLine) {
    const QRgb iBackground = cImage.pixel(cLine.right() - 2, cLine.center().y());
    double dBest = 1.0;
    for (int iY = cLine.top(); iY <= cLine.bottom(); ++iY)
        for (int iX = cLine.left(); iX < cLine.right() - 2; ++iX)
            dBest = std::max(dBest, Contrast(cImage.pixel(iX, iY), iBackground));
    return dBest;
}

class DarkPaletteTest : public ::testing::Test {
protected:
    DarkPaletteTest() : cOldPalette(QApplication::palette()), sOldStyle(qApp->style()->name()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    ~DarkPaletteTest() override {
        QApplication::setStyle(QStyleFactory::create(sOldStyle));
        QApplication::setPalette(cOldPalette);
    }

    // Shows the widget, reads it back from the screen and checks each of its lines.
    void ExpectLegible(QWidget& cWidget, QWidget& cSurface, int iLines,
                       const std::function<QRect(int)>& fnLine) {
        cWidget.resize(520, 160);
        cWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWidget));
        const QImage cImage = cSurface.grab().toImage();
        for (int i = 0; i < iLines; ++i)
            EXPECT_GE(TextContrast(cImage, fnLine(i)), kLegibleContrast) << "line " << i + 1;
    }

    QPalette cOldPalette;
    QString sOldStyle;
};

TEST_F(DarkPaletteTest, MessagesOfEveryLevelStayLegible) {
    TMessageListModel cModel;
    for (const char* pMessage :
         {"   Error in line 4: Blank tool number encountered",
          "Warning for line 9: Spindle already on.", " Info about line 1: Program start found"})
        cModel.Add(pMessage);
    cModel.Flush();
    QListView cList;
    cList.setModel(&cModel);
    cList.setItemDelegate(new TMessageDelegate(&cList));
    ExpectLegible(cList, *cList.viewport(), cModel.rowCount(),
                  [&](int i) { return cList.visualRect(cModel.index(i)); });
}

TEST_F(DarkPaletteTest, EditorAndItsColouringStayLegible) {
    TProgramEditor cEditor;
    cEditor.setPlainText(QStringLiteral("%\nO12345 (PLATE)\nN10 G00 X-5. Y0. S1200 M03\nN20 "
                                        "G01 Z-1. F100 T1\n%"));
    ExpectLegible(cEditor, *cEditor.viewport(), cEditor.blockCount(), [&](int i) {
        const QRect cCaret =
            cEditor.cursorRect(QTextCursor(cEditor.document()->findBlockByNumber(i)));
        return QRect(0, cCaret.top(), cEditor.viewport()->width(), cCaret.height());
    });
}

} // namespace
