// The plot window under Xvfb with Mesa's OpenGL: real rendering read back from the framebuffer,
// the view controls and the mouse.
#include "fake_platform.h"
#include "plot/gl_vyra.h"
#include "plot/gl_vyra_about.h"
#include "plot/plot_layout.h"
#include "plot/plot_mouse_control.h"
#include "plot/plot_view_widget.h"
#include "plot/zoom_band.h"
#include "util/record_io.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Pixels are compared with these for exact equality, so a blended or slightly shaded pixel does
// not count as a match. In the plot's own numbering colour 4 is the red, and 16 the black.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The colour within a pixel of the spot (rasterising may round the other way).
bool HasColourNear(const QImage& cImage, const SPixel& sAt, const QColor& cColour) {
    // Looks at the 3 by 3 block around the spot and skips positions outside the image. A spot
    // wholly off the image therefore gives false, just as a missing colour does, so an expected
    // "not there" needs a point known to lie in the picture.
    for (int iDy = -1; iDy <= 1; ++iDy)
        for (int iDx = -1; iDx <= 1; ++iDx) {
            const QPoint cPoint(sAt.iX + iDx, sAt.iY + iDy);
            if (cImage.valid(cPoint) && cImage.pixelColor(cPoint) == cColour)
                return true;
        }
    return false;
}

// Gives each test its own shown window and fake platform. The usual path is to draw through
// Plot(), fetch the rendered picture with Grab(), then ask PixelOf() where a model point should be
// found in it. PixelOf() uses the view as it is at that moment, so it has to be called after any
// change of view or size that the grabbed picture reflects.
class GLVyraTest : public ::testing::Test {
protected:
    void SetUp() override {
        cWindow.resize(800, 600);
        cWindow.ShowPlot();
        // Without an exposed window there is nothing to read back; a fatal failure here in SetUp
        // keeps the test body from running at all.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
        // The axis triad is switched off so that its black lines cannot turn up in the colour
        // checks; tests that need it switch it on again.
        Plot().GLAxes(false, true);
    }

    TGLPlot& Plot() { return cWindow.Plot(); }
    SViewTransform& View() { return Plot().View(); }
    TPlotViewWidget& Surface() { return *cWindow.PlotView(); }
    const SPixelRect& Area() { return View().sPixelRect; }
    // Grabbing makes the widget paint, so a call to this is also a step in a test: drawing made
    // since the last grab is taken up by it. The RGB32 conversion makes every pixel opaque, which
    // the exact comparison with the opaque colour constants relies on.
    QImage Grab() { return Surface().grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // Where the window's transform puts a model point, without touching its last point.
    SPixel PixelOf(const GGLVertex& sPoint) {
        SViewTransform sCopy = View();
        return sCopy.ModelToPixel(sPoint, false);
    }

    // Colour 4 stays in force afterwards, so a later GLMove and GLDraw without a colour of their
    // own are red as well.
    void DrawRedSegment(const GGLVertex& sFrom, const GGLVertex& sTo) {
        Plot().GLColour(4);
        Plot().GLMove(sFrom.x, sFrom.y, sFrom.z);
        Plot().GLDraw(sTo.x, sTo.y, sTo.z);
    }

    // The caption is compared whole, with its ampersand and dots: "Close" would not find "&Close".
    // A miss is recorded as a test failure naming the caption, and null is returned.
    QAction* Action(const char* pCaption) {
        for (QAction* pAction : cWindow.findChildren<QAction*>())
            if (pAction->text() == QLatin1String(pCaption))
                return pAction;
        ADD_FAILURE() << "no action " << pCaption;
        return nullptr;
    }

    // eButton is the button that changed and eButtons those held once the event has happened. So a
    // move has NoButton as the first, and a release no longer lists its button in the second.
    // sendEvent delivers at once, so the effect can be checked on the next line.
    void Mouse(QEvent::Type eType, const QPoint& cAt, Qt::MouseButton eButton,
               Qt::MouseButtons eButtons, Qt::KeyboardModifiers eModifiers = Qt::NoModifier) {
        QMouseEvent cEvent(eType, QPointF(cAt), QPointF(Surface().mapToGlobal(cAt)), eButton,
                           eButtons, eModifiers);
        QCoreApplication::sendEvent(&Surface(), &cEvent);
    }
    // One single move carries the pointer to the end, so the result must depend on the distance
    // from the press and not on a number of small steps.
    void LeftDrag(const QPoint& cFrom, const QPoint& cTo) {
        Mouse(QEvent::MouseButtonPress, cFrom, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, cTo, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, cTo, Qt::LeftButton, Qt::NoButton);
    }
    void RightClick(const QPoint& cAt) {
        Mouse(QEvent::MouseButtonPress, cAt, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, cAt, Qt::RightButton, Qt::NoButton);
    }
    // The plot area is held in framebuffer pixels while mouse events use widget coordinates;
    // taking one for the other holds at a device pixel ratio of 1.
    QPoint AreaCentre() {
        return {(Area().iLeft + Area().iRight) / 2, (Area().iTop + Area().iBottom) / 2};
    }
    TZoomBand& Band() { return *Surface().findChild<TZoomBand*>(); }

    // The length of the run of pixels in the row that are red (or not) from x on.
    static int RunLength(const QImage& cImage, int iX, int iY, bool bRed) {
        int iLength = 0;
        while (cImage.valid(iX + iLength, iY) &&
               (cImage.pixelColor(iX + iLength, iY) == kRed) == bRed)
            ++iLength;
        return iLength;
    }

    // Declared before the window, so it is constructed first and outlives it: the fake is in place
    // while the window is built, used and torn down.
    TFakePlatform cPlatform;
    TGLVyra cWindow;
};

} // namespace

// ---- Rendering ----

TEST_F(GLVyraTest, SegmentIsDrawnWhereTheViewPutsIt) {
    // For the two side views the segment lies in the plane looked at: y stays at 85 for "btnXZ"
    // and x at 128 for "btnYZ". The two oblique views get segments that change in x, y and z
    // together, so an error in any one axis shifts the expected pixels.
    const struct {
        const char* pButton;
        GGLVertex sFrom;
        GGLVertex sTo;
    } aCases[] = {
        {"btnXY", {20, 20, 0}, {150, 100, 0}},     {"btnXZ", {20, 85, 10}, {200, 85, 60}},
        {"btnYZ", {128, 20, -40}, {128, 150, 40}}, {"btnLFT", {60, 40, 0}, {160, 120, 30}},
        {"btnLFB", {60, 40, 0}, {160, 120, -30}},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pButton);
        Plot().GLClear();
        DrawRedSegment(sCase.sFrom, sCase.sTo);
        // The click changes the view after the segment was drawn, so the same records must be
        // shown under the new transform. The PixelOf() calls have to come after it.
        cWindow.findChild<QPushButton*>(sCase.pButton)->click();
        const QImage cImage = Grab();
        for (const double dT : {0.1, 0.5, 0.9}) {
            const GGLVertex sOn = sCase.sFrom + (sCase.sTo - sCase.sFrom) * dT;
            EXPECT_TRUE(HasColourNear(cImage, PixelOf(sOn), kRed)) << "t " << dT;
        }
        // Ten pixels beside the middle, across the segment, is white.
        const SPixel sA = PixelOf(sCase.sFrom), sB = PixelOf(sCase.sTo);
        const double dLength = std::hypot(sB.iX - sA.iX, sB.iY - sA.iY);
        // Turning the direction (dx, dy) into (dy, -dx) gives a right angle, and dividing by the
        // length makes the step ten pixels. A segment running 100 pixels to the right gives (0,
        // -10), a point ten rows above its middle.
        const SPixel sBeside{(sA.iX + sB.iX) / 2 + static_cast<int>((sB.iY - sA.iY) * 10 / dLength),
                             (sA.iY + sB.iY) / 2 -
                                 static_cast<int>((sB.iX - sA.iX) * 10 / dLength)};
        EXPECT_EQ(cImage.pixelColor(sBeside.iX, sBeside.iY), kWhite);
    }
}

TEST_F(GLVyraTest, EachSegmentKeepsItsColourAsDrawnAndRegenerated) {
    // Red comes first and again last, so a colour that was only right as the starting state, or
    // that got stuck on a later one, is noticed.
    const struct {
        int iColour;
        QColor cExpected;
    } aCases[] = {{4, kRed},    {1, QColor(0, 0, 255)},    {10, QColor(0, 255, 0)},
                  {16, kBlack}, {12, QColor(255, 0, 255)}, {4, kRed}};
    // A colour, then a style, as callers set them: the colour must outlast the state change.
    double dY = 20;
    for (const auto& sCase : aCases) {
        Plot().GLColour(sCase.iColour);
        Plot().GLLineStyle(0);
        Plot().GLLine(20, dY, 0, 120, dY, 0);
        dY += 10;
    }
    // Regen() ends each pass, so the first pass looks at the lists made while drawing and the
    // second at those made from the records. The Regen() after the second pass is not looked at.
    for (const char* pWhen : {"drawn", "regenerated"}) {
        const QImage cImage = Grab();
        // The rows must be walked as they were drawn, ten apart from 20: the third case, green, is
        // looked for at y 40. x 70 is the middle of each line.
        dY = 20;
        for (const auto& sCase : aCases) {
            EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, dY, 0}), sCase.cExpected))
                << pWhen << " colour " << sCase.iColour;
            dY += 10;
        }
        cWindow.Regen();
    }
}

TEST_F(GLVyraTest, DepthFactorCutsAwayThePartNearestTheViewer) {
    // Plan view looks down z: the segment above the rotation centre is the nearer one. A depth
    // factor of one half keeps what lies below the rotation centre.
    DrawRedSegment({20, 20, 40}, {120, 20, 40});
    DrawRedSegment({20, 80, -40}, {120, 80, -40});
    // The two segments lie 40 to either side of the rotation centre. At 0.5 the cut falls between
    // them, and at 0.3 it has gone down past z -40 as well, so neither is left.
    const struct {
        double dDepthFactor;
        bool bNearShown;
        bool bFarShown;
    } aCases[] = {{1.0, true, true}, {0.5, false, true}, {0.3, false, false}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.dDepthFactor);
        Plot().SetDepthFactor(sCase.dDepthFactor);
        const QImage cImage = Grab();
        EXPECT_EQ(HasColourNear(cImage, PixelOf({70, 20, 40}), kRed), sCase.bNearShown);
        EXPECT_EQ(HasColourNear(cImage, PixelOf({70, 80, -40}), kRed), sCase.bFarShown);
    }
}

TEST_F(GLVyraTest, AxisTriadIsPaintedInTheCornerWhenShown) {
    // In the plan view the z axis would be seen end on and shrink to a point; from this oblique
    // view each of the three axes has a length whose middle can be checked.
    cWindow.findChild<QPushButton*>("btnLFT")->click();
    for (const bool bShow : {true, false}) {
        SCOPED_TRACE(bShow);
        Plot().GLAxes(bShow, true);
        const QImage cImage = Grab();
        // The expected lines are computed from the same view the picture was painted with. They
        // are computed also when the triad is off, so that the same spots can be shown to hold no
        // black.
        const SAxisTriad sTriad = MakeAxisTriad(View(), true);
        for (const SAxisLine& sAxis : sTriad.cAxes) {
            // The lower-left corner of the plot area.
            EXPECT_LT(sAxis.sFrom.iX - Area().iLeft, (Area().iRight - Area().iLeft) / 4);
            // Pixel rows count downwards, so the distance from the bottom edge is iBottom minus
            // the row.
            EXPECT_LT(Area().iBottom - sAxis.sFrom.iY, (Area().iBottom - Area().iTop) / 4);
            const SPixel sMiddle{(sAxis.sFrom.iX + sAxis.sTo.iX) / 2,
                                 (sAxis.sFrom.iY + sAxis.sTo.iY) / 2};
            EXPECT_EQ(HasColourNear(cImage, sMiddle, kBlack), bShow) << sAxis.sLetter;
        }
    }
}

TEST_F(GLVyraTest, LineStylesDrawTheirDashes) {
    // Styles set while drawing repeat each pattern bit over at least 50 pixels; after "Regen"
    // a bit covers 1.5 mm.
    const struct {
        // The lengths of the first dash and the first gap, in pattern bits. Style 2 is two bits on
        // and two off; style 0 is solid, so its zeros are not used.
        int iStyle;
        int iDashBits;
        int iGapBits;
    } aCases[] = {{0, 0, 0}, {1, 1, 3}, {2, 2, 2}, {3, 3, 2}, {4, 3, 1}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.iStyle);
        Plot().GLClear();
        Plot().GLColour(4);
        Plot().GLLineStyle(sCase.iStyle);
        Plot().GLMove(10, 60, 0);
        Plot().GLDraw(250, 60, 0);
        const SPixel sStart = PixelOf({10, 60, 0}), sEnd = PixelOf({250, 60, 0});
        // The first factor belongs to the picture as drawn, the second to the one after the
        // Regen() that ends the first pass. If 1.5 mm were 4 pixels, style 2 would show 100 pixels
        // on and 100 off at first, then 8 and 8.
        const int iFactors[] = {std::max(50, View().ModelLengthToPixels(1.5)),
                                std::max(1, View().ModelLengthToPixels(1.5))};
        for (const int iFactor : iFactors) {
            const QImage cImage = Grab();
            // Starts one pixel to the left of the computed start, as rasterising may put the first
            // pixel there, and then steps to the first red one, so that the dash is measured from
            // its true beginning.
            int iX = sStart.iX - 1;
            while (cImage.pixelColor(iX, sStart.iY) != kRed)
                ++iX;
            const int iDash = RunLength(cImage, iX, sStart.iY, true);
            if (sCase.iStyle == 0) {
                // Both end pixels belong to the line, hence the added one: from column 40 to
                // column 700 it covers 661 pixels.
                EXPECT_NEAR(iDash, sEnd.iX - sStart.iX + 1, 1);
            } else {
                EXPECT_NEAR(iDash, sCase.iDashBits * iFactor, 1);
                EXPECT_NEAR(RunLength(cImage, iX + iDash, sStart.iY, false),
                            sCase.iGapBits * iFactor, 1);
            }
            cWindow.Regen();
        }
    }
}

TEST_F(GLVyraTest, EachBatchIsCompiledOnceAndRedrawnWithTheOthers) {
    // A grab between the two segments closes the first batch, so each gets a list of its own. The
    // third grab has nothing new to compile: the counts must stay at two while both segments are
    // still in the picture.
    DrawRedSegment({20, 20, 0}, {120, 20, 0});
    Grab();
    DrawRedSegment({20, 80, 0}, {120, 80, 0});
    Grab();
    const QImage cImage = Grab();
    EXPECT_EQ(Plot().DisplayListCount(), 2);
    EXPECT_EQ(Surface().CompiledListCount(), 2);
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, 20, 0}), kRed));
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, 80, 0}), kRed));

    // A clear drops the lists: a white picture with the triad only.
    Plot().GLAxes(true, true);
    Plot().GLClear();
    // The compiled lists are counted after this paint, which is the step that brings the widget in
    // line with the cleared plot. The triad appears although no list is left, so it does not
    // depend on them.
    const QImage cCleared = Grab();
    EXPECT_EQ(Surface().CompiledListCount(), 0);
    EXPECT_FALSE(HasColourNear(cCleared, PixelOf({70, 20, 0}), kRed));
    const SAxisLine sXAxis = MakeAxisTriad(View(), true).cAxes[0];
    EXPECT_TRUE(HasColourNear(cCleared, sXAxis.sTo, kBlack));
}

TEST_F(GLVyraTest, TextsArePaintedInTheirColourAndTurnedByTheirAngle) {
    const struct {
        double dAngle;
        // At angle 0 the letters run to the right above the point: this box covers columns 0 to 39
        // and rows -12 to -2. At 90 they run upwards with their tops to the left, so the box is
        // turned with them. The empty box lies on the other side of the base line and catches text
        // turned the wrong way or hung below its point.
        QRect cExpected; // from the text's point, in pixels: where the letters are
        QRect cEmpty;    // where they are not
    } aCases[] = {
        {0, QRect(0, -12, 40, 11), QRect(-30, 2, 60, 20)},
        {90, QRect(-12, -40, 11, 40), QRect(2, -30, 20, 60)},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.dAngle);
        Plot().GLClear();
        // The record is written by hand in the layout the reader takes: a two-byte code, the
        // length as a 32-bit integer, the characters without a terminator, then eight doubles. Any
        // change of order or width would make the reader misread what follows.
        TMemoryStream& cTexts = Plot().NonGLEntities();
        const std::string sText = "Hello";
        cTexts.Write("TW", 2);
        WriteInt32(cTexts, static_cast<std::int32_t>(sText.size()));
        cTexts.Write(sText.data(), static_cast<std::int64_t>(sText.size()));
        for (const double dValue : {100.0, 80.0, 0.0, 5.0, sCase.dAngle, 0.0, 0.0, 1.0})
            WriteDouble(cTexts, dValue); // point, height, angle, then green, red, blue
        // The record went straight into the stream and not through a drawing call, so the plot has
        // to be regenerated before it is painted.
        cWindow.Regen();
        const QImage cImage = Grab();
        const SPixel sAt = PixelOf({100, 80, 0});
        auto BluePixels = [&](const QRect& cBox) {
            int iCount = 0;
            for (int iY = cBox.top(); iY <= cBox.bottom(); ++iY)
                for (int iX = cBox.left(); iX <= cBox.right(); ++iX) {
                    const QColor cPixel = cImage.pixelColor(sAt.iX + iX, sAt.iY + iY);
                    // Letter edges may blend into the white ground, so clearly blue pixels are
                    // counted instead of exact ones. The condition adds 1 or 0.
                    iCount += cPixel.blue() > 160 && cPixel.red() < 100 && cPixel.green() < 100;
                }
            return iCount;
        };
        EXPECT_GT(BluePixels(sCase.cExpected), 20);
        EXPECT_EQ(BluePixels(sCase.cEmpty), 0);
    }
}

TEST_F(GLVyraTest, UnknownRecordCodeAsksAndOkShowsWhatCameBefore) {
    DrawRedSegment({20, 20, 0}, {120, 20, 0});
    // A bare code with no data, put between two segments: the first segment has been read when the
    // reader meets it, the second has not.
    Plot().GLEntities().Write("XX", 2);
    DrawRedSegment({20, 80, 0}, {120, 80, 0});
    cWindow.Regen();
    // The box is raised within Regen() itself, before the test grabs anything. This must be fatal,
    // as the next lines index the first box.
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::OkCancel);
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Fatal Error");
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Unknown code in GL entity list: XX");
    const QImage cImage = Grab();
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, 20, 0}), kRed));
    EXPECT_FALSE(HasColourNear(cImage, PixelOf({70, 80, 0}), kRed));
    EXPECT_EQ(cPlatform.cBoxes.size(), 1u); // compiled once, asked once

    // The answer has to be queued before Regen(), which meets the same bad code again and asks a
    // second time. The events are then processed so that closing the window can take effect.
    cPlatform.cAnswers.push_back(EMsgAnswer::Cancel);
    cWindow.Regen();
    QCoreApplication::processEvents();
    EXPECT_FALSE(cWindow.isVisible());
}

// ---- Source line highlight ----

const QColor kMagenta(255, 0, 255);

// Source lines are attached to drawing by SetSourceLine(), which holds for everything drawn until
// it is called again. The test first proves the plain picture, with red over blue at the crossing,
// since otherwise magenta there would say nothing about being on top.
TEST_F(GLVyraTest, HighlightDrawsTheMovesOfItsLineOnTopInMagenta) {
    // Plan view looks down z: line 1's segment lies above line 2's and crosses it.
    Plot().SetSourceLine(1);
    Plot().GLColour(4);
    Plot().GLLine(70, 20, 40, 70, 120, 40);
    Plot().SetSourceLine(2);
    Plot().GLColour(1);
    Plot().GLLine(20, 70, -40, 120, 70, -40);
    const QImage cPlain = Grab();
    const QColor kBlue(0, 0, 255);
    ASSERT_TRUE(HasColourNear(cPlain, PixelOf({100, 70, -40}), kBlue));
    // Looking straight down z, a point's pixel does not depend on its height, so z 0 serves for
    // the crossing of the segments at 40 and -40.
    ASSERT_EQ(cPlain.pixelColor(PixelOf({70, 70, 0}).iX, PixelOf({70, 70, 0}).iY), kRed);

    cWindow.HighlightSourceLine(2);
    const QImage cImage = Grab();
    const SPixel sOn2 = PixelOf({100, 70, -40});
    EXPECT_EQ(cImage.pixelColor(sOn2.iX, sOn2.iY), kMagenta);
    // No blue may show even beside the middle: the highlight has to cover the line it marks
    // completely.
    EXPECT_FALSE(HasColourNear(cImage, sOn2, kBlue));
    // Wider than the plot's 1-pixel lines.
    int iWidth = 0;
    // The segment is horizontal, so a column of seven pixels through it measures its thickness.
    for (int iDy = -3; iDy <= 3; ++iDy)
        iWidth += cImage.pixelColor(sOn2.iX, sOn2.iY + iDy) == kMagenta;
    EXPECT_GE(iWidth, 3);
    // Over the nearer segment of line 1, which keeps its own colour elsewhere.
    const SPixel sCrossing = PixelOf({70, 70, 0});
    EXPECT_EQ(cImage.pixelColor(sCrossing.iX, sCrossing.iY), kMagenta);
    const SPixel sOn1 = PixelOf({70, 100, 40});
    EXPECT_EQ(cImage.pixelColor(sOn1.iX, sOn1.iY), kRed);
    EXPECT_FALSE(HasColourNear(cImage, sOn1, kMagenta));

    cWindow.HighlightSourceLine(0);
    EXPECT_EQ(Grab(), cPlain);
}

TEST_F(GLVyraTest, HighlightFollowsDrawingThatGoesOnAndANewPlot) {
    Plot().SetSourceLine(2);
    DrawRedSegment({20, 20, 0}, {120, 20, 0});
    cWindow.HighlightSourceLine(2);
    // Paints once with the highlight in place, so that what follows is added to a picture already
    // highlighted.
    Grab();
    // Drawn after the highlight was set: line 2 again, then what belongs to no line.
    Plot().SetSourceLine(0);
    DrawRedSegment({20, 50, 0}, {120, 50, 0});
    Plot().SetSourceLine(2);
    DrawRedSegment({20, 80, 0}, {120, 80, 0});
    Plot().SetSourceLine(0);
    DrawRedSegment({20, 110, 0}, {120, 110, 0});
    QImage cImage = Grab();
    for (const double dY : {20.0, 80.0})
        EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, dY, 0}), kMagenta)) << dY;
    for (const double dY : {50.0, 110.0}) {
        EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, dY, 0}), kRed)) << dY;
        EXPECT_FALSE(HasColourNear(cImage, PixelOf({70, dY, 0}), kMagenta)) << dY;
    }

    // A new run of another program, where line 2 comes last: the old run's records are not
    // what is highlighted now.
    Plot().GLClear();
    double dRow = 20;
    for (const int iLine : {1, 3, 1, 2}) {
        Plot().SetSourceLine(iLine);
        DrawRedSegment({20, dRow, 0}, {120, dRow, 0});
        dRow += 30;
    }
    cImage = Grab();
    for (const double dY : {20.0, 50.0, 80.0})
        EXPECT_FALSE(HasColourNear(cImage, PixelOf({70, dY, 0}), kMagenta)) << dY;
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({70, 110, 0}), kMagenta));
}

TEST_F(GLVyraTest, HighlightOverTheKeptPictureIsTheFrameDrawnAfresh) {
    // Dashes, a dot, a marker and a text leave their state behind the lists; the highlight of
    // each line goes on top of the same state either way.
    Plot().SetSourceLine(1);
    Plot().GLColour(4);
    Plot().GLLineStyle(2);
    Plot().GLLine(20, 20, 10, 150, 90, -10);
    Plot().SetSourceLine(2);
    Plot().GLColour(1);
    Plot().GLMarker(60, 60, 0, 8, 0);
    Plot().GLMarker(100, 40, 5, 8, 4);
    Plot().SetSourceLine(3);
    Plot().GLMove(30, 110, 0);
    Plot().GLText(0, 0, 0, 0, 15, 6, "N30");
    Plot().GLLineStyle(1);
    Plot().GLDraw(160, 20, 0);
    Plot().GLAxes(true, true);
    // The plain picture is needed twice: its content to tell whether a highlight shows, its size
    // to tell that the resize below took place.
    const QImage cPlain = Grab();
    // Ends with 0, so that taking the highlight away is compared with a fresh drawing too.
    for (const int iLine : {1, 2, 3, 0}) {
        SCOPED_TRACE(iLine);
        cWindow.HighlightSourceLine(iLine);
        const QImage cOverKept = Grab();
        EXPECT_EQ(cOverKept != cPlain, iLine != 0);
        // Another size and back: the lists are drawn again.
        cWindow.resize(700, 500);
        QCoreApplication::processEvents();
        // Must be fatal: if the size had not changed, the lists need not have been drawn again and
        // the final comparison would compare a kept picture with itself.
        ASSERT_NE(Grab().size(), cPlain.size());
        cWindow.resize(800, 600);
        QCoreApplication::processEvents();
        EXPECT_EQ(Grab(), cOverKept);
    }
}

TEST_F(GLVyraTest, WithoutAutoRedrawTheHighlightWaitsForRedraw) {
    Plot().SetSourceLine(1);
    DrawRedSegment({20, 20, 0}, {120, 20, 0});
    // The plot must have been painted once before automatic redrawing is switched off; this is the
    // red picture that is expected to stay until the button is pressed.
    Grab();
    cWindow.findChild<QCheckBox*>("chkbxAutoRedraw")->setChecked(false);
    cWindow.HighlightSourceLine(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(HasColourNear(Grab(), PixelOf({70, 20, 0}), kRed));
    cWindow.findChild<QPushButton*>("btnRedraw")->click();
    EXPECT_TRUE(HasColourNear(Grab(), PixelOf({70, 20, 0}), kMagenta));
}

// ---- Paints and redraws ----

TEST_F(GLVyraTest, WithoutAutoRedrawOnlyRedrawAndTheFirstPaintAfterShowingDraw) {
    DrawRedSegment({20, 20, 0}, {150, 100, 0});
    cWindow.findChild<QCheckBox*>("chkbxAutoRedraw")->setChecked(false);
    cWindow.resize(760, 560);
    QCoreApplication::processEvents();
    // The point is computed for the new size; (85, 60) is the middle of the segment from (20, 20)
    // to (150, 100). The paint that follows the resize leaves the plot out while automatic
    // redrawing is off.
    EXPECT_FALSE(HasColourNear(Grab(), PixelOf({85, 60, 0}), kRed));
    cWindow.findChild<QPushButton*>("btnRedraw")->click();
    EXPECT_TRUE(HasColourNear(Grab(), PixelOf({85, 60, 0}), kRed));

    // Closing only hides; shown again, the first paint draws the same plot and what came since.
    Action("&Close")->trigger();
    EXPECT_FALSE(cWindow.isVisible());
    // Added while the window is hidden, in the red still set from the first segment. Automatic
    // redrawing is still off, so only the rule for the first paint after showing can bring it to
    // the screen.
    Plot().GLMove(20, 100, 0);
    Plot().GLDraw(150, 100, 0);
    cWindow.ShowPlot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    const QImage cImage = Grab();
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({85, 60, 0}), kRed));
    EXPECT_TRUE(HasColourNear(cImage, PixelOf({85, 100, 0}), kRed));
}

// The check window shows the plot at its run's end and the fit after the check follows in
// the same turn of the event loop: the path is drawn once, after that.
TEST_F(GLVyraTest, AWindowShownAtARunsEndDrawsWhenItsCallerIsDone) {
    Action("&Close")->trigger();
    DrawRedSegment({20, 20, 0}, {150, 100, 0});
    cWindow.ShowPlot();
    // Grabbed without returning to the event loop, as a caller still at work would leave it. The
    // null check after it makes sure that the missing red comes from a real picture.
    const QImage cInTheTurn = Grab();
    ASSERT_FALSE(cInTheTurn.isNull());
    EXPECT_FALSE(HasColourNear(cInTheTurn, PixelOf({85, 60, 0}), kRed));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    QCoreApplication::processEvents();
    EXPECT_TRUE(HasColourNear(Grab(), PixelOf({85, 60, 0}), kRed));
}

TEST_F(GLVyraTest, ClipToPageNarrowsTheAreaToThePageAndBordersIt) {
    // Much wider than the page's shape, so clipping has to take from the left and right and must
    // leave top and bottom alone.
    cWindow.resize(1000, 420);
    QCoreApplication::processEvents();
    const SPixelRect sFull = Area();
    Action("&Clip to page border")->trigger();
    const SPixelRect sClipped = Area();
    EXPECT_EQ(sClipped.iTop, sFull.iTop);
    EXPECT_EQ(sClipped.iBottom, sFull.iBottom);
    EXPECT_NEAR(double(sClipped.iRight - sClipped.iLeft) / (sClipped.iBottom - sClipped.iTop),
                257.0 / 170.0, 0.01);
    // The margins are equal when the page is centred; one pixel is allowed for an odd remainder.
    EXPECT_NEAR(sClipped.iLeft - sFull.iLeft, sFull.iRight - sClipped.iRight, 1);
    const QImage cImage = Grab();
    const int iMiddle = (sClipped.iTop + sClipped.iBottom) / 2;
    EXPECT_EQ(cImage.pixelColor(sClipped.iLeft, iMiddle), kBlack);
    EXPECT_EQ(cImage.pixelColor(sClipped.iRight, iMiddle), kBlack);
    EXPECT_EQ(cImage.pixelColor(sClipped.iLeft - 3, iMiddle), kWhite);

    // The smaller A5 page is spread over the area: a model length takes more pixels.
    const int iA4Pixels = View().ModelLengthToPixels(100);
    Action("Set page to A&5")->trigger();
    // The page height goes from 170 mm to 108.5 mm over the same pixels, a factor of about 1.57,
    // so asking for 1.4 leaves room for rounding.
    EXPECT_GT(View().ModelLengthToPixels(100), iA4Pixels * 1.4);
    EXPECT_NEAR(double(Area().iRight - Area().iLeft) / (Area().iBottom - Area().iTop),
                170.0 / 108.5, 0.01);
}

// Checks the area computation alone, without a window. The edges are inclusive pixel positions: a
// width of 801 gives columns 0 to 800, a span of 800. In the second case the span is 701 - 97 =
// 604, with 97 pixels left free on one side and 99 on the other.
TEST(PlotAreaTest, ClipToPageCentresThePageAspect) {
    const SRect sA4{0, 0, 257, 170};
    const struct {
        int iWidth;
        int iHeight;
        bool bClip;
        SPixelRect sExpected; // left, bottom, right, top
    } aCases[] = {
        {801, 401, false, {0, 400, 800, 0}},
        {801, 401, true, {97, 400, 701, 0}},  // 604 = 257 * 400 / 170, centred
        {401, 801, true, {0, 531, 400, 267}}, // 264 = 170 * 400 / 257, centred
        {515, 341, true, {0, 340, 514, 0}},   // the page's own aspect
    };
    for (const auto& sCase : aCases) {
        const SPixelRect sArea = PlotAreaFor(sCase.iWidth, sCase.iHeight, sA4, sCase.bClip);
        EXPECT_EQ(sArea.iLeft, sCase.sExpected.iLeft) << sCase.iWidth << "x" << sCase.iHeight;
        EXPECT_EQ(sArea.iTop, sCase.sExpected.iTop) << sCase.iWidth << "x" << sCase.iHeight;
        EXPECT_EQ(sArea.iRight, sCase.sExpected.iRight) << sCase.iWidth << "x" << sCase.iHeight;
        EXPECT_EQ(sArea.iBottom, sCase.sExpected.iBottom) << sCase.iWidth << "x" << sCase.iHeight;
    }
}

// ---- View commands ----

TEST_F(GLVyraTest, ViewButtonsSetTheirAngles) {
    // "btnXY" comes last, after a view at elevation -30, so its 90 can only come from the click
    // and not from the view the window began with. The angles are compared exactly, as they are
    // set and not turned to in steps.
    const struct {
        const char* pButton;
        double dAzimuth;
        double dElevation;
    } aCases[] = {{"btnYZ", 90, 0},   {"btnXZ", 0, 0},      {"btnLFT", -30, 30},
                  {"btnRFT", 30, 30}, {"btnLFB", -30, -30}, {"btnXY", 0, 90}};
    for (const auto& sCase : aCases) {
        cWindow.findChild<QPushButton*>(sCase.pButton)->click();
        EXPECT_EQ(View().dAzimuth, sCase.dAzimuth) << sCase.pButton;
        EXPECT_EQ(View().dElevation, sCase.dElevation) << sCase.pButton;
    }
}

TEST_F(GLVyraTest, AllFitsEverythingDrawnAndShowsTheWholeDepth) {
    // Lies far outside the page, so the view has to move as well as scale. The depth factor is
    // lowered too, because the fit must put it back to 1.
    DrawRedSegment({1000, 1000, 0}, {1100, 1050, 0});
    Plot().SetDepthFactor(0.3);
    cWindow.findChild<QPushButton*>("btnAll")->click();
    EXPECT_EQ(Plot().DepthFactor(), 1.0);
    const SPixel sFrom = PixelOf({1000, 1000, 0}), sTo = PixelOf({1100, 1050, 0});
    for (const SPixel& sEnd : {sFrom, sTo}) {
        EXPECT_TRUE(IsInsidePlotArea(Area(), sEnd.iX, sEnd.iY));
    }
    // 100 mm of the 110 mm fitted across.
    EXPECT_NEAR(double(sTo.iX - sFrom.iX) / (Area().iRight - Area().iLeft), 100.0 / 110.0, 0.01);
    EXPECT_TRUE(HasColourNear(Grab(), PixelOf({1050, 1025, 0}), kRed));

    cWindow.findChild<QPushButton*>("btn100")->click();
    EXPECT_EQ(View().dScaleX, 1.0);
}

// ---- Mouse ----

TEST_F(GLVyraTest, RightClickCyclesTheMouseModes) {
    // The window starts in "ZL", so the first click leads to "ZB" and the fourth comes back round
    // to the start.
    const char* aCaptions[] = {"ZB", "P", "R", "ZL"};
    for (const char* pCaption : aCaptions) {
        RightClick(AreaCentre());
        QRadioButton* pChecked = nullptr;
        for (QRadioButton* pItem : cWindow.findChildren<QRadioButton*>())
            if (pItem->isChecked())
                pChecked = pItem;
        ASSERT_NE(pChecked, nullptr);
        EXPECT_EQ(pChecked->text(), QLatin1String(pCaption));
    }
    EXPECT_EQ(cWindow.MouseControl()->Mode(), EMouseMode::ZoomLive);
}

TEST_F(GLVyraTest, ZoomBoxRefusesTwoPixelBoxesAndZoomsOntoLargerOnes) {
    for (QRadioButton* pItem : cWindow.findChildren<QRadioButton*>())
        if (pItem->text() == "ZB")
            pItem->click();
    ASSERT_EQ(cWindow.MouseControl()->Mode(), EMouseMode::ZoomBox);
    const QPoint cAnchor = AreaCentre();

    // While dragging the band runs from the anchor to the pointer.
    Mouse(QEvent::MouseButtonPress, cAnchor, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, cAnchor + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Band().isVisible());
    // QRect built from two corners includes both of them, so this band is 61 by 41 pixels.
    EXPECT_EQ(Band().geometry(), QRect(cAnchor, cAnchor + QPoint(60, 40)).normalized());
    // Released at another point than the last move: the box is judged by the release, 2 by 50
    // pixels, and one side that is too short is enough to refuse it. The scale therefore stays at
    // 1.
    Mouse(QEvent::MouseButtonRelease, cAnchor + QPoint(2, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Band().isVisible());
    EXPECT_EQ(View().dScaleX, 1.0);

    // Half of the drag of (60, 40), read before the zoom because the same pixel stands for another
    // model point afterwards. It must become the new rotation centre.
    const SPoint3 sMiddle = View().PixelToModel(cAnchor.x() + 30, cAnchor.y() + 20);
    LeftDrag(cAnchor, cAnchor + QPoint(60, 40));
    EXPECT_FALSE(Band().isVisible());
    EXPECT_GT(View().dScaleX, 5.0);
    EXPECT_NEAR(View().sRotationCentre.x, sMiddle.x, 1e-9);
    EXPECT_NEAR(View().sRotationCentre.y, sMiddle.y, 1e-9);
}

TEST_F(GLVyraTest, DraggingZoomsPansRotatesAndCtrlRightDragCutsTheDepth) {
    const QPoint cAnchor = AreaCentre();
    const int iQuarter = (Area().iBottom - Area().iTop) / 4;
    // A drag over the full height would change the scale by 1.4; a quarter of it gives 1 + 1.4 / 4
    // = 1.35. The rounded-down quarter is put into the formula, so the result can be compared
    // almost exactly.
    const double dUp = 1 + 1.4 * iQuarter / double(Area().iBottom - Area().iTop);

    LeftDrag(cAnchor, cAnchor - QPoint(0, iQuarter)); // "ZL", upwards enlarges
    EXPECT_NEAR(View().dScaleX, dUp, 1e-12);

    cWindow.MouseControl()->SetMode(EMouseMode::Pan);
    // Panning must carry the model point along with the pointer: what lay under the press has to
    // lie under the release. It is read before the drag, while the old view still applies.
    const SPoint3 sUnder = View().PixelToModel(cAnchor.x(), cAnchor.y());
    LeftDrag(cAnchor, cAnchor + QPoint(40, 30));
    const SPoint3 sMoved = View().PixelToModel(cAnchor.x() + 40, cAnchor.y() + 30);
    EXPECT_NEAR(sMoved.x, sUnder.x, 1e-9);
    EXPECT_NEAR(sMoved.y, sUnder.y, 1e-9);

    cWindow.MouseControl()->SetMode(EMouseMode::Rotate);
    // A third of the width to the left ends at azimuth 30, so the whole width is worth 90 degrees.
    // The division drops part of a pixel, which at 600 pixels is up to 0.15 degree, hence the
    // tolerance.
    LeftDrag(cAnchor, cAnchor - QPoint((Area().iRight - Area().iLeft) / 3, 0));
    EXPECT_NEAR(View().dAzimuth, 30, 0.2);

    // With Ctrl held, the right button drags the depth instead of switching the mode. Upwards by a
    // quarter divides by the same factor the zoom multiplies by: 1 / 1.35 is about 0.74.
    Mouse(QEvent::MouseButtonPress, cAnchor, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    Mouse(QEvent::MouseMove, cAnchor - QPoint(0, iQuarter), Qt::NoButton, Qt::RightButton,
          Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, cAnchor - QPoint(0, iQuarter), Qt::RightButton, Qt::NoButton,
          Qt::ControlModifier);
    EXPECT_NEAR(Plot().DepthFactor(), 1 / dUp, 1e-12);
    EXPECT_EQ(cWindow.MouseControl()->Mode(), EMouseMode::Rotate); // not a mode click
}

TEST_F(GLVyraTest, WheelZoomsAboutThePointer) {
    // Away from the centre on purpose: zooming about the middle of the area would pass with the
    // pointer there, but here it would shift the model point under it.
    const QPoint cAt = AreaCentre() + QPoint(-100, 50);
    const SPoint3 sBefore = View().PixelToModel(cAt.x(), cAt.y());
    // An angle delta of 120 is one notch of an ordinary wheel, and enlarges by a quarter.
    QWheelEvent cWheel(QPointF(cAt), QPointF(Surface().mapToGlobal(cAt)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&Surface(), &cWheel);
    EXPECT_NEAR(View().dScaleX, 1.25, 1e-12);
    const SPoint3 sAfter = View().PixelToModel(cAt.x(), cAt.y());
    EXPECT_NEAR(sAfter.x, sBefore.x, 1e-9);
    EXPECT_NEAR(sAfter.y, sBefore.y, 1e-9);
}

TEST_F(GLVyraTest, ReadOutShowsTheModelPointUnderThePointer) {
    const SPixel sAt = PixelOf({50, 30, 0});
    // No button is held, so the read-out has to follow plain movement and not only drags.
    Mouse(QEvent::MouseMove, QPoint(sAt.iX, sAt.iY), Qt::NoButton, Qt::NoButton);
    const QString sText = cWindow.findChild<QLineEdit*>("editCursorPosition")->text();
    const QRegularExpressionMatch cMatch =
        QRegularExpression(R"(^X(-?\d+\.\d\d);Y(-?\d+\.\d\d);Z(-?\d+\.\d\d)$)").match(sText);
    ASSERT_TRUE(cMatch.hasMatch()) << sText.toStdString();
    // The pointer stands on a whole pixel, which covers a part of a millimetre, so x and y may be
    // off by that much. z is not affected by it and has to be right to the two decimals shown.
    EXPECT_NEAR(cMatch.captured(1).toDouble(), 50, 0.5);
    EXPECT_NEAR(cMatch.captured(2).toDouble(), 30, 0.5);
    EXPECT_NEAR(cMatch.captured(3).toDouble(), 0, 0.005);
}

// ---- The window ----

TEST_F(GLVyraTest, WindowCarriesItsControlsAndMenus) {
    EXPECT_EQ(cWindow.windowTitle(), "GLVyra");
    for (const char* pName : {"btnSave", "btnPrint"}) {
        const QToolButton* pButton = cWindow.findChild<QToolButton*>(pName);
        ASSERT_NE(pButton, nullptr) << pName;
        EXPECT_TRUE(pButton->isEnabled()) << pName;
    }
    EXPECT_EQ(cWindow.findChild<QToolButton*>("btnSave")->toolTip(), "Save to Metafile");
    const QCheckBox* pAuto = cWindow.findChild<QCheckBox*>("chkbxAutoRedraw");
    EXPECT_TRUE(pAuto->isChecked());
    EXPECT_EQ(pAuto->toolTip(), "When off, redraws only when button pressed");
    for (const char* pCaption : {"&Open (Vyra format)...", "&Save (Vyra format)...",
                                 "Save &As Metafile...", "Save As P&DF/SVG...", "&Print..."})
        EXPECT_TRUE(Action(pCaption)->isEnabled()) << pCaption;
    EXPECT_TRUE(Action("&Rotate print by 90 deg")->isChecked());
    EXPECT_TRUE(cWindow.RotatePrint());
    EXPECT_FALSE(Action("&Clip to page border")->isChecked());
    EXPECT_FALSE(Action("&Options ...")->isVisible());

    // The about window has to exist as a child of the plot window without having been opened
    // first.
    TGLVyraAboutFrm* pAbout = cWindow.findChild<TGLVyraAboutFrm*>();
    ASSERT_NE(pAbout, nullptr);
    EXPECT_EQ(pAbout->windowTitle(), "About GLVyra");
}

// Uses no fixture, because SetUp() would already show the window. A plot may be filled before
// anyone sees it, so the transform needs a valid area from the start.
TEST(GLVyraStartTest, HiddenWindowAlreadyHasItsPlotArea) {
    TFakePlatform cPlatform;
    TGLVyra cWindow;
    EXPECT_FALSE(cWindow.isVisible());
    // The plot area counts framebuffer pixels, so the widget's size is scaled by the device pixel
    // ratio. Its last column and row are one less than the size, as positions start at 0.
    const QSize cSize = cWindow.PlotView()->size() * cWindow.PlotView()->devicePixelRatioF();
    EXPECT_EQ(cWindow.Plot().View().sPixelRect.iRight, cSize.width() - 1);
    EXPECT_EQ(cWindow.Plot().View().sPixelRect.iBottom, cSize.height() - 1);
    EXPECT_GT(cSize.width(), 600);

    // Drawn into while hidden and regenerated without a context: shown, it draws.
    cWindow.Plot().GLColour(4);
    cWindow.Plot().GLMove(20, 20, 0);
    cWindow.Plot().GLDraw(150, 100, 0);
    // Nothing can be compiled yet, so this call has to leave the plot in a state from which the
    // first paint after showing can still build its lists.
    cWindow.Regen();
    cWindow.ShowPlot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    SViewTransform sView = cWindow.Plot().View();
    const SPixel sMiddle = sView.ModelToPixel({85, 60, 0}, false);
    const QImage cImage =
        cWindow.PlotView()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(HasColourNear(cImage, sMiddle, kRed));
}
