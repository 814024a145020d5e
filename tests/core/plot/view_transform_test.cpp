#include "plot/view_transform.h"

#include "fake_platform.h"
#include "util/byte_stream.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const SStandardView& View(const char* sCaption) {
    for (const SStandardView& sView : cStandardViews)
        if (std::strcmp(sView.sCaption, sCaption) == 0)
            return sView;
    throw std::invalid_argument(sCaption);
}

void ExpectNear(const SPoint3& sActual, const SPoint3& sExpected, double dTolerance) {
    EXPECT_NEAR(sActual.x, sExpected.x, dTolerance);
    EXPECT_NEAR(sActual.y, sExpected.y, dTolerance);
    EXPECT_NEAR(sActual.z, sExpected.z, dTolerance);
}

std::vector<std::uint8_t> StreamForm(const SViewTransform& sView) {
    TMemoryStream cStream;
    sView.WriteToStream(cStream);
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// A view that is neither the default nor any standard one.
SViewTransform TurnedZoomedPannedView() {
    SViewTransform sView;
    sView.SetViewAngles(-30, 30);
    sView.RotateBy(5, -2);
    sView.ZoomBy(2.5);
    sView.Pan(100, 100, 160, 130);
    return sView;
}

} // namespace

TEST(ViewTransformTest, NewTransformShowsPlanViewAtTrueSizeWithOriginOnPageOrigin) {
    SViewTransform sView;
    EXPECT_TRUE(sView.bConstructed);
    // 257 x 170 widened in height to the 639:479 aspect of the pixel rectangle.
    const double dHeight = 257.0 * 479 / 639;
    EXPECT_DOUBLE_EQ(sView.sPageWindow.dXMin, 0);
    EXPECT_DOUBLE_EQ(sView.sPageWindow.dXMax, 257);
    EXPECT_NEAR(sView.sPageWindow.dYMin, 85 - dHeight / 2, 1e-12);
    EXPECT_NEAR(sView.sPageWindow.dYMin, -11.32, 0.01);
    EXPECT_NEAR(sView.sPageWindow.dYMax, 181.32, 0.01);
    EXPECT_DOUBLE_EQ(sView.dPixelsPerMMX, 639 / 257.0);
    EXPECT_LT(sView.dPixelsPerMMY, 0);
    EXPECT_EQ(sView.dScaleX, 1);
    EXPECT_EQ(sView.dElevation, 90);
    EXPECT_EQ(sView.ZoomFactor(), 1);

    // On the left edge, a little above the bottom: 11.32 mm up is 28.15 rows.
    const SPixel sPixel = sView.ModelToPixel({0, 0, 0}, false);
    EXPECT_EQ(sPixel.iX, 0);
    EXPECT_EQ(sPixel.iY, 479 - 28);
    EXPECT_NEAR(sView.sLastPagePoint.x, 0, 1e-12);
    EXPECT_NEAR(sView.sLastPagePoint.y, 0, 1e-12);
}

TEST(ViewTransformTest, StandardViewsTurnTheModelAxesToTheScreen) {
    struct SCase {
        const char* sCaption;
        SPoint3 sRight, sUp;
    };
    for (const SCase& s : {SCase{"XY", {1, 0, 0}, {0, 1, 0}}, SCase{"YZ", {0, 1, 0}, {0, 0, 1}},
                           SCase{"XZ", {1, 0, 0}, {0, 0, 1}}}) {
        SCOPED_TRACE(s.sCaption);
        SViewTransform sView;
        sView.SetViewAngles(View(s.sCaption).dAzimuth, View(s.sCaption).dElevation);
        const auto& r = sView.sRotation.a;
        ExpectNear({r[0][0], r[0][1], r[0][2]}, s.sRight, 1e-12);
        ExpectNear({r[1][0], r[1][1], r[1][2]}, s.sUp, 1e-12);
    }
}

TEST(ViewTransformTest, PointBesideTheCentreInFrontAndPlanView) {
    SViewTransform sView;
    const SPoint3 sCentre = sView.sRotationCentre;
    const SPoint3 sPoint = sCentre + SPoint3{10, 0, 5};

    sView.SetViewAngles(View("XZ").dAzimuth, View("XZ").dElevation);
    SPixel sMid = sView.ModelToPixel(sCentre, false);
    SPixel sAt = sView.ModelToPixel(sPoint, false);
    EXPECT_GT(sAt.iX, sMid.iX);
    EXPECT_LT(sAt.iY, sMid.iY); // above: rows grow downwards

    sView.SetViewAngles(View("XY").dAzimuth, View("XY").dElevation);
    sMid = sView.ModelToPixel(sCentre, false);
    sAt = sView.ModelToPixel(sPoint, false);
    EXPECT_GT(sAt.iX, sMid.iX);
    EXPECT_EQ(sAt.iY, sMid.iY);
}

TEST(ViewTransformTest, PixelToModelUndoesModelToPixelAtTheDepthOfTheRotationCentre) {
    for (const bool bRotated : {false, true})
        for (const SStandardView& sStandard : cStandardViews) {
            SCOPED_TRACE(testing::Message() << sStandard.sCaption << " rotated " << bRotated);
            SViewTransform sView;
            sView.SetRotated(bRotated);
            sView.SetViewAngles(sStandard.dAzimuth, sStandard.dElevation);
            // A point in the plane through the rotation centre facing the viewer.
            const SPoint3 sPoint =
                sView.sRotationCentre + sView.sInverseRotation.Apply({-40.3, 25.7, 0});
            const SPixel sPixel = sView.ModelToPixel(sPoint, false);
            // Half a pixel is under 0.3 mm at this size.
            ExpectNear(sView.PixelToModel(sPixel.iX, sPixel.iY), sPoint, 0.3);
        }
}

TEST(ViewTransformTest, RotatedPrintTurnsPageXDownTheDevice) {
    SViewTransform sView;
    sView.SetRotated(true);
    const SPixel sOrigin = sView.ModelToPixel(sView.sRotationCentre, false);
    const SPixel sAlongX = sView.ModelToPixel(sView.sRotationCentre + SPoint3{10, 0, 0}, false);
    const SPixel sAlongY = sView.ModelToPixel(sView.sRotationCentre + SPoint3{0, 10, 0}, false);
    EXPECT_EQ(sAlongX.iX, sOrigin.iX);
    EXPECT_GT(sAlongX.iY, sOrigin.iY);
    EXPECT_GT(sAlongY.iX, sOrigin.iX);
    EXPECT_EQ(sAlongY.iY, sOrigin.iY);
    // The whole page still fills the device: 170 mm across, 257 mm down 479 rows.
    EXPECT_NEAR(sView.dPixelsPerMMY * sView.sPageWindow.Width(), 479, 1e-9);
}

TEST(ViewTransformTest, LengthConversionsRoundTheSameAlongBothAxes) {
    SViewTransform sView;
    // 10 mm is 24.86 pixels either way (-24.86 rows along y).
    EXPECT_EQ(sView.PageLengthToPixelsX(10), 25);
    EXPECT_EQ(sView.PageLengthToPixelsY(10), 25);
    EXPECT_EQ(sView.ModelLengthToPixels(10), 25);
    EXPECT_EQ(sView.PageLengthToPixelsY(-10), 25);
    sView.ZoomBy(2);
    EXPECT_EQ(sView.ModelLengthToPixels(10), 50);
}

TEST(ViewTransformTest, ZoomByScalesAboutTheCentresAndIgnoresUselessFactors) {
    SViewTransform sView;
    const SPixel sCentre = sView.ModelToPixel(sView.sRotationCentre, false);
    sView.ZoomBy(1.35);
    EXPECT_DOUBLE_EQ(sView.dScaleY, 1.35);
    EXPECT_NEAR(sView.ZoomFactor(), 1.35, 1e-12);
    EXPECT_NEAR(sView.dViewWidth, 257 / 1.35, 1e-9);
    const SPixel sAfter = sView.ModelToPixel(sView.sRotationCentre, false);
    EXPECT_EQ(sAfter.iX, sCentre.iX);
    EXPECT_EQ(sAfter.iY, sCentre.iY);
    const std::vector<std::uint8_t> cBefore = StreamForm(sView);
    for (const double dFactor : {0.0, -2.0, std::nan(""), HUGE_VAL})
        sView.ZoomBy(dFactor);
    EXPECT_EQ(StreamForm(sView), cBefore);
}

TEST(ViewTransformTest, ZoomBoxCentresTheBoxAndFillsTheArea) {
    SViewTransform sView;
    const SPoint3 sMiddle = (sView.PixelToModel(100, 100) + sView.PixelToModel(200, 175)) * 0.5;
    sView.ZoomBox(100, 100, 200, 175);
    EXPECT_DOUBLE_EQ(sView.dScaleX, std::min(639 / 100.0, 479 / 75.0));
    ExpectNear(sView.sRotationCentre, sMiddle, 1e-9);
    const SPixel sPixel = sView.ModelToPixel(sMiddle, false);
    EXPECT_NEAR(sPixel.iX, 639 / 2.0, 1);
    EXPECT_NEAR(sPixel.iY, 479 / 2.0, 1);
}

TEST(ViewTransformTest, ZoomBoxOfTwoPixelsEitherWayDoesNothing) {
    SViewTransform sView;
    const std::vector<std::uint8_t> cBefore = StreamForm(sView);
    sView.ZoomBox(100, 100, 102, 150);
    sView.ZoomBox(100, 100, 150, 98);
    sView.ZoomBox(100, 100, 100, 100);
    EXPECT_EQ(StreamForm(sView), cBefore);
}

TEST(ViewTransformTest, PanMovesThePictureWithThePointer) {
    SViewTransform sView = TurnedZoomedPannedView();
    const SPoint3 sUnder = sView.PixelToModel(200, 300);
    sView.Pan(200, 300, 260, 250);
    ExpectNear(sView.PixelToModel(260, 250), sUnder, 1e-9);
}

TEST(ViewTransformTest, FullScaleShowsTheRotationCentreInTheMiddleAtTrueSize) {
    SViewTransform sView = TurnedZoomedPannedView();
    const SPoint3 sCentre = sView.sRotationCentre;
    sView.FullScale();
    EXPECT_EQ(sView.dScaleX, 1);
    EXPECT_EQ(sView.ZoomFactor(), 1);
    ExpectNear(sView.sRotationCentre, sCentre, 0);
    const SPixel sPixel = sView.ModelToPixel(sCentre, false);
    EXPECT_NEAR(sPixel.iX, 639 / 2.0, 1);
    EXPECT_NEAR(sPixel.iY, 479 / 2.0, 1);
}

TEST(ViewTransformTest, FitExtentsOfAnEmptyPlotShowsFiveMillimetresAboutTheOrigin) {
    SViewTransform sView = TurnedZoomedPannedView();
    sView.FitExtents();
    // +-5 mm widened to the 257:192.65 aspect of the view window before.
    const double dHalfWidth = 5 * 257 / (257.0 * 479 / 639);
    EXPECT_NEAR(sView.sViewWindow.dXMin, -dHalfWidth, 1e-9);
    EXPECT_NEAR(sView.sViewWindow.dXMax, dHalfWidth, 1e-9);
    EXPECT_NEAR(sView.sViewWindow.dYMin, -5, 1e-9);
    EXPECT_NEAR(sView.sViewWindow.dYMax, 5, 1e-9);
    EXPECT_NEAR(sView.dScaleX, sView.dScaleY, 1e-12);
    ExpectNear(sView.sRotationCentre, {0, 0, 0}, 0);
    const SPixel sPixel = sView.ModelToPixel({0, 0, 0}, false);
    EXPECT_NEAR(sPixel.iX, 639 / 2.0, 1);
    EXPECT_NEAR(sPixel.iY, 479 / 2.0, 1);
}

TEST(ViewTransformTest, FitExtentsShowsEverythingRegistered) {
    const std::vector<SPoint3> cPoints = {{0, 0, 0}, {400, 0, -20}, {400, 300, 0}, {-50, 300, 10}};
    for (const char* sCaption : {"XY", "RFT", "LFB"}) {
        SCOPED_TRACE(sCaption);
        SViewTransform sView;
        sView.SetViewAngles(View(sCaption).dAzimuth, View(sCaption).dElevation);
        for (const SPoint3& sPoint : cPoints)
            sView.ModelToPixel(sPoint, true);
        sView.ModelToPixel({5000, 5000, 5000}, false); // not registered
        sView.FitExtents();
        std::vector<SPixel> cPixels;
        for (const SPoint3& sPoint : cPoints)
            cPixels.push_back(sView.ModelToPixel(sPoint, false));
        // Inside and centred.
        int iLeft = 639, iRight = 0, iTop = 479, iBottom = 0;
        for (const SPixel& sPixel : cPixels) {
            iLeft = std::min(iLeft, sPixel.iX);
            iRight = std::max(iRight, sPixel.iX);
            iTop = std::min(iTop, sPixel.iY);
            iBottom = std::max(iBottom, sPixel.iY);
        }
        EXPECT_GT(iLeft, 0);
        EXPECT_LT(iRight, 639);
        EXPECT_GT(iTop, 0);
        EXPECT_LT(iBottom, 479);
        EXPECT_NEAR(iLeft + iRight, 639, 2);
        EXPECT_NEAR(iTop + iBottom, 479, 2);
        // The rotation centre stays at the depth of the model box's centre.
        const SPoint3 sModelCentre = {175, 150, -5};
        const SPoint3 sOffset = sView.sRotation.Apply(sView.sRotationCentre - sModelCentre);
        EXPECT_NEAR(sOffset.z, 0, 1e-9);
    }
}

TEST(ViewTransformTest, RegisteringWidensTheExtentsFromTheFirstPointAndResetEmptiesThem) {
    SViewTransform sView;
    sView.ModelToPixel({7, 8, 9}, false);
    EXPECT_TRUE(sView.bExtentsEmpty);
    ExpectNear(sView.sLastModelPoint, {7, 8, 9}, 0);
    sView.ModelToPixel({10, -5, 2}, true);
    sView.ModelToPixel({12, 3, 1}, true);
    EXPECT_FALSE(sView.bExtentsEmpty);
    ExpectNear(sView.sModelExtentsMin, {10, -5, 1}, 0);
    ExpectNear(sView.sModelExtentsMax, {12, 3, 2}, 0);
    EXPECT_DOUBLE_EQ(sView.sPageExtents.dYMin, -5);
    EXPECT_DOUBLE_EQ(sView.sViewPlaneExtents.Width(), 2);
    sView.ResetExtents();
    EXPECT_TRUE(sView.bExtentsEmpty);
    ExpectNear(sView.sModelExtentsMax, {0, 0, 0}, 0);
    ExpectNear(sView.sLastModelPoint, {0, 0, 0}, 0);
}

TEST(ViewTransformTest, PixelRectAndPageKeepTheViewAndChangeThePixelsPerMillimetre) {
    SViewTransform sView;
    sView.ZoomBy(2);
    sView.SetPixelRect(0, 60, 1279, 1020);
    EXPECT_DOUBLE_EQ(sView.dScaleX, 2);
    EXPECT_NEAR(sView.dViewWidth * 2, sView.sPageWindow.Width(), 1e-9);
    const double dPixelsA4 = sView.dPixelsPerMMX;
    sView.SetPage(0, 0, 170, 108.5);
    EXPECT_DOUBLE_EQ(sView.sPageCentre.x, 85);
    EXPECT_GT(sView.dPixelsPerMMX, dPixelsA4); // the smaller page spreads over the same area
    EXPECT_GT(sView.ModelLengthToPixels(10), 2 * 10 * dPixelsA4);
}

TEST(ViewTransformTest, DegeneratePageAndDeviceDoNotDivideByZero) {
    SViewTransform sView;
    sView.SetPage(40, 10, 40, 10);
    EXPECT_DOUBLE_EQ(sView.sPageWindow.Width(), 250);
    EXPECT_DOUBLE_EQ(sView.sPageWindow.Centre().x, 40);
    sView.SetPixelRect(0, 60, 500, 60); // a window shrunk to no height
    EXPECT_EQ(sView.dPixelsPerMMY, 0);
    const SPoint3 sPoint = sView.PixelToModel(10, 60);
    EXPECT_TRUE(std::isfinite(sPoint.x) && std::isfinite(sPoint.y));
}

TEST(FitAspectTest, WidensAboutTheCentreToTheReferenceAspect) {
    struct SCase {
        SRect sRect, sReference, sExpected;
    };
    for (const SCase& s : {
             SCase{{0, 0, 40, 10}, {0, 0, 2, 1}, {0, -5, 40, 15}}, // too wide: grows up
             SCase{{0, 0, 10, 10}, {0, 0, 2, 1}, {-5, 0, 15, 10}}, // too tall: grows across
             SCase{{0, 0, 20, 10}, {0, 10, 4, 8}, {0, 0, 20, 10}}, // equal, sign ignored
             SCase{{0, 0, 20, 10}, {3, 3, 3, 9}, {0, 0, 20, 10}},  // reference has no area
         }) {
        SRect sRect = s.sRect;
        FitAspect(sRect, s.sReference);
        EXPECT_DOUBLE_EQ(sRect.dXMin, s.sExpected.dXMin);
        EXPECT_DOUBLE_EQ(sRect.dYMin, s.sExpected.dYMin);
        EXPECT_DOUBLE_EQ(sRect.dXMax, s.sExpected.dXMax);
        EXPECT_DOUBLE_EQ(sRect.dYMax, s.sExpected.dYMax);
    }
}

TEST(ViewTransformStreamTest, BlockIsTwoHundredSeventyTwoBytesInItsOrder) {
    SViewTransform sView;
    sView.SetViewAngles(30, -30);
    sView.sRotationCentre = {1, 2, 3};
    const std::vector<std::uint8_t> cBytes = StreamForm(sView);
    ASSERT_EQ(cBytes.size(), 272u);
    const std::string sHead(cBytes.begin(), cBytes.begin() + 24);
    EXPECT_EQ(sHead, std::string("\x14\0\0\0SViewTransform00001\0", 24));
    auto DoubleAt = [&cBytes](std::size_t iOffset) {
        double dValue = 0;
        std::memcpy(&dValue, cBytes.data() + iOffset, 8);
        return dValue;
    };
    EXPECT_EQ(DoubleAt(24), sView.dPixelsPerMMX);
    EXPECT_EQ(DoubleAt(40), sView.dScaleX);
    EXPECT_EQ(DoubleAt(56), sView.sRotation.a[0][0]);
    EXPECT_EQ(DoubleAt(64), sView.sInverseRotation.a[0][0]);
    EXPECT_EQ(DoubleAt(72), sView.sRotation.a[0][1]);
    EXPECT_EQ(DoubleAt(56 + 17 * 8), sView.sInverseRotation.a[2][2]);
    EXPECT_EQ(DoubleAt(200), sView.sPageCentre.x);
    EXPECT_EQ(DoubleAt(216), sView.sViewCentre.x);
    EXPECT_EQ(DoubleAt(232), 1);
    EXPECT_EQ(DoubleAt(248), 3);
    EXPECT_EQ(DoubleAt(256), 30);
    EXPECT_EQ(DoubleAt(264), -30);
}

TEST(ViewTransformStreamTest, RoundTripRestoresTheView) {
    TFakePlatform cPlatform;
    const SViewTransform sWritten = TurnedZoomedPannedView();
    TMemoryStream cStream;
    sWritten.WriteToStream(cStream);
    cStream.Seek(0);
    SViewTransform sRead;
    ASSERT_TRUE(sRead.ReadFromStream(cStream));
    EXPECT_EQ(cStream.Position(), 272);
    EXPECT_EQ(StreamForm(sRead), StreamForm(sWritten));
    EXPECT_EQ(sRead.ZoomFactor(), sWritten.ZoomFactor());
    for (const SPoint3& sPoint : {SPoint3{0, 0, 0}, SPoint3{120, -40, 35}}) {
        SViewTransform sCopy = sWritten;
        const SPixel sExpected = sCopy.ModelToPixel(sPoint, false);
        const SPixel sActual = sRead.ModelToPixel(sPoint, false);
        EXPECT_EQ(sActual.iX, sExpected.iX);
        EXPECT_EQ(sActual.iY, sExpected.iY);
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(ViewTransformStreamTest, ReadViewFitsTheReadersOwnDevice) {
    TFakePlatform cPlatform;
    TMemoryStream cStream;
    TurnedZoomedPannedView().WriteToStream(cStream);
    cStream.Seek(0);
    SViewTransform sRead;
    sRead.SetPixelRect(0, 60, 1279, 1020);
    const double dOwnPixels = sRead.dPixelsPerMMX;
    ASSERT_TRUE(sRead.ReadFromStream(cStream));
    EXPECT_EQ(sRead.dPixelsPerMMX, dOwnPixels);
    EXPECT_DOUBLE_EQ(sRead.dScaleX, 2.5);
    EXPECT_NEAR(sRead.dViewWidth * 2.5, sRead.sPageWindow.Width(), 1e-9);
    // The rotation centre is still drawn in the middle of the reader's area.
    const SPixel sPixel = sRead.ModelToPixel(sRead.sRotationCentre, false);
    EXPECT_NEAR(sPixel.iX, 1279 / 2.0, 1);
    EXPECT_NEAR(sPixel.iY, 60 + 960 / 2.0, 1);
}

TEST(ViewTransformStreamTest, OtherTagShowsTheBoxAndLeavesTheViewAsItWas) {
    TFakePlatform cPlatform;
    TMemoryStream cStream;
    TurnedZoomedPannedView().WriteToStream(cStream);
    std::vector<std::uint8_t> cBytes(cStream.Bytes().begin(), cStream.Bytes().end());
    cBytes[4 + 18] = '2'; // "SViewTransform00002"
    TMemoryStream cAltered(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
    SViewTransform sView;
    const std::vector<std::uint8_t> cBefore = StreamForm(sView);
    EXPECT_FALSE(sView.ReadFromStream(cAltered));
    EXPECT_EQ(StreamForm(sView), cBefore);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "SViewTransform encountered incompatible stream");
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
}

TEST(ViewTransformStreamTest, BlockCutShortOrWithUnusableScaleLeavesTheViewQuietly) {
    TFakePlatform cPlatform;
    TMemoryStream cStream;
    TurnedZoomedPannedView().WriteToStream(cStream);
    const std::string sWhole = cStream.Text();
    std::string sZeroScale = sWhole;
    std::memset(sZeroScale.data() + 40, 0, 8);
    for (const std::string& sBlock : {sWhole.substr(0, 271), sZeroScale}) {
        TMemoryStream cDamaged(sBlock);
        SViewTransform sView;
        const std::vector<std::uint8_t> cBefore = StreamForm(sView);
        EXPECT_FALSE(sView.ReadFromStream(cDamaged));
        EXPECT_EQ(StreamForm(sView), cBefore);
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(ViewTransformStateTest, PrintCopyTakesTheViewAndKeepsItsOwnDeviceAndPage) {
    const SViewTransform sWindow = TurnedZoomedPannedView();
    SViewTransform sPrint;
    sPrint.SetPixelRect(0, 0, 4000, 2800);
    sPrint.SetPage(0, 0, 170, 108.5);
    sWindow.GetState(sPrint);
    EXPECT_EQ(sPrint.dAzimuth, sWindow.dAzimuth);
    EXPECT_EQ(sPrint.dScaleX, sWindow.dScaleX);
    ExpectNear(sPrint.sRotationCentre, sWindow.sRotationCentre, 0);
    EXPECT_EQ(sPrint.sPixelRect.iRight, 4000);
    EXPECT_EQ(sPrint.sPageRect.dXMax, 170);
    EXPECT_DOUBLE_EQ(sPrint.sPageCentre.x, 85);
    EXPECT_DOUBLE_EQ(sPrint.dPixelsPerMMX * sPrint.sPageWindow.Width(), 4000);
    EXPECT_NEAR(sPrint.dViewWidth * sPrint.dScaleX, sPrint.sPageWindow.Width(), 1e-9);
}

TEST(MouseControlTest, LiveZoomFromAVerticalDrag) {
    const SPixelRect sArea = {0, 540, 640, 60}; // 480 rows high
    struct SCase {
        int iAnchorY, iY;
        std::optional<double> dFactor;
    };
    for (const SCase& s : {SCase{300, 180, 1.35},     // up a quarter of the height
                           SCase{300, 420, 1 / 1.35}, // down a quarter
                           SCase{300, 298, 1 + 1.4 * 2 / 480},
                           SCase{300, 301, std::nullopt}, // under 2 pixels: no step
                           SCase{300, 300, std::nullopt}}) {
        SCOPED_TRACE(s.iY);
        const std::optional<double> dFactor = ZoomFactorFromDrag(sArea, s.iAnchorY, s.iY);
        ASSERT_EQ(dFactor.has_value(), s.dFactor.has_value());
        if (dFactor) {
            EXPECT_NEAR(*dFactor, *s.dFactor, 1e-12);
        }
    }
    EXPECT_FALSE(ZoomFactorFromDrag({0, 60, 640, 60}, 300, 100)); // no area
}

TEST(MouseControlTest, DepthDragDividesTheDepthFactorAndRotateDragTurnsTheView) {
    const SPixelRect sArea = {0, 540, 640, 60};
    EXPECT_NEAR(*DepthFactorFromDrag(sArea, 1.0, 300, 180), 1 / 1.35, 1e-12);
    EXPECT_NEAR(*DepthFactorFromDrag(sArea, 0.5, 300, 420), 0.5 * 1.35, 1e-12);
    EXPECT_FALSE(DepthFactorFromDrag(sArea, 0.5, 300, 299));

    const SAngleStep sStep = RotationFromDrag(sArea, 320, 300, 160, 420);
    EXPECT_DOUBLE_EQ(sStep.dAzimuth, 22.5);   // a quarter of the width to the left
    EXPECT_DOUBLE_EQ(sStep.dElevation, 22.5); // a quarter of the height down
    const SAngleStep sNone = RotationFromDrag({5, 5, 5, 5}, 0, 0, 3, 3);
    EXPECT_EQ(sNone.dAzimuth, 0);
    EXPECT_EQ(sNone.dElevation, 0);
}

TEST(MouseControlTest, ModesCycleInsideTestAndCursorReadOut) {
    EXPECT_EQ(NextMouseMode(EMouseMode::ZoomLive), EMouseMode::ZoomBox);
    EXPECT_EQ(NextMouseMode(EMouseMode::Rotate), EMouseMode::ZoomLive);
    const SPixelRect sArea = {0, 540, 640, 60};
    EXPECT_TRUE(IsInsidePlotArea(sArea, 1, 61));
    EXPECT_TRUE(IsInsidePlotArea(sArea, 639, 539));
    EXPECT_FALSE(IsInsidePlotArea(sArea, 0, 300));
    EXPECT_FALSE(IsInsidePlotArea(sArea, 300, 540));
    EXPECT_EQ(FormatCursorPosition({1, -2.346, 1234.5}), "X1.00;Y-2.35;Z1234.50");
}
