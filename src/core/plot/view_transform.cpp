/*
 * Maps model points to device pixels and back through two intermediate spaces. A point is turned
 * about the rotation centre onto the view plane, then scaled about the view centre onto the page,
 * then placed in the page window at the pixels-per-mm densities. The setters change one input and
 * rebuild what hangs on it in a fixed order: page window and densities first, then the view
 * window, which reads the page window, centres and scales. Mapped points can also widen running
 * extents in model, view-plane and page space, which fitting the view reads back. Free functions
 * at the end turn mouse drags into zoom factors and angle steps.
 */
#include "plot/view_transform.h"

#include "util/numeric_text.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Compared whole on reading, so it stands for the exact order of fields that follows it. A change
// to that order needs a new tag, or older blocks would be read into the wrong fields.
const char* const sStreamTag = "SViewTransform00001";

// A degenerate device or page (a minimised window) gives zero rather than a division by zero.
double SafeDivide(double dNumerator, double dDenominator) {
    return dDenominator == 0 ? 0 : dNumerator / dDenominator;
}

// iOrigin + dOffset rounded half up and kept within the int range, so that a point far off the
// page still lands on a pixel instead of overflowing. Floor rather than truncation: offsets
// along y are negative (rows grow downwards), and truncating them would put every row one off.
int RoundToPixel(double dOffset, int iOrigin) {
    // NaN passes through floor and clamp unchanged, and converting it to int is undefined, so the
    // origin stands in for it.
    if (std::isnan(dOffset))
        return iOrigin;
    const double dLimit = std::numeric_limits<int>::max();
    // The sum is formed in double and clamped before the cast, so the addition cannot overflow an
    // int. With origin 479, an offset of -100.6 gives floor(-100.1) = -101 and row 378; truncation
    // would give 379.
    return static_cast<int>(std::clamp(std::floor(dOffset + 0.5) + iOrigin, -dLimit, dLimit));
}

// Rounded by magnitude, so that a length comes out the same along x and along y.
int PixelLength(double dValue) {
    return RoundToPixel(std::abs(dValue), 0);
}

// The box's value comes first in each min and max on purpose. A comparison with NaN is false and
// the first argument is then returned, so a NaN coordinate is passed over, while a NaN already in
// the box stays there. MergeExtents counts on this.
void Widen(SRect& sBox, const SPoint2& sPoint) {
    sBox.dXMin = std::min(sBox.dXMin, sPoint.x);
    sBox.dYMin = std::min(sBox.dYMin, sPoint.y);
    sBox.dXMax = std::max(sBox.dXMax, sPoint.x);
    sBox.dYMax = std::max(sBox.dYMax, sPoint.y);
}

// Starts a box from its first point. Widening a zero box instead would pull the origin into the
// extents.
SRect PointBox(const SPoint2& sPoint) {
    return {sPoint.x, sPoint.y, sPoint.x, sPoint.y};
}

std::string TwoDecimals(double dValue) {
    return PadFloat(dValue, 0, true, EFloatFormat::Fixed, 15, 2);
}

} // namespace

// Only ever grows one side, half at each end, so the centre stays put and the original rectangle
// remains covered. A 257 x 170 page against 639 x 479 pixels is too wide, so its height becomes
// 257 * 479 / 639 = 192.65, about 11.32 more at top and bottom.
void FitAspect(SRect& sRect, const SRect& sReference) {
    const double dRw = sRect.Width(), dRh = sRect.Height();
    const double dDw = sReference.Width(), dDh = sReference.Height();
    // A reference without area has no aspect to follow.
    if (dDw == 0 || dDh == 0)
        return;
    // Cross-multiplying compares the two aspects without dividing. The absolute values are needed
    // because an unrotated device rectangle runs from its bottom row to its smaller top row and so
    // has a negative height.
    const double dW = std::abs(dRw * dDh), dH = std::abs(dRh * dDw);
    if (dW > dH) {
        const double dGrow = std::abs(dRw * dDh / dDw) - std::abs(dRh);
        sRect.dYMin -= dGrow / 2;
        sRect.dYMax += dGrow / 2;
    } else if (dH > dW) {
        const double dGrow = std::abs(dRh * dDw / dDh) - std::abs(dRw);
        sRect.dXMin -= dGrow / 2;
        sRect.dXMax += dGrow / 2;
    }
}

// ---- Construction ----

SViewTransform::SViewTransform() {
    // The order matters: the page window is derived from these two rectangles, and the centres
    // from the page window. With view, page and rotation centres in one place, no turn and scale
    // 1, a model point's x and y come out unchanged as page x and y.
    sPixelRect = {0, 479, 639, 0};
    sPageRect = {0, 0, 257, 170};
    UpdatePageWindow();
    // None of the methods here changes this window afterwards, so ZoomFactor measures against the
    // starting page even after SetPage.
    sInitialPageWindow = sPageWindow;
    sPageCentre = sPageWindow.Centre();
    sViewCentre = sPageCentre;
    sRotationCentre = {sViewCentre.x, sViewCentre.y, 0};
    dAzimuth = 0;
    dElevation = 90;
    UpdateRotation();
    dScaleX = 1;
    dScaleY = 1;
    SetViewWindow(sPageWindow);
    ResetExtents();
    bConstructed = true;
}

// ---- Derived quantities ----

void SViewTransform::UpdateRotation() {
    // Builds the turn about model z first and the tilt about the screen's horizontal axis second.
    // Elevation 90 makes the tilt angle 0, the plan view; azimuth 90 with elevation 0 puts model y
    // to the right and model z up. The inverse is refreshed together with the rotation because the
    // pixel-to-model direction relies on the two matching.
    const double dA = dAzimuth * std::numbers::pi / 180;
    const double dB = (90 - dElevation) * std::numbers::pi / 180;
    SMatrix3 sAz, sBx;
    sAz.a = {{{std::cos(dA), std::sin(dA), 0}, {-std::sin(dA), std::cos(dA), 0}, {0, 0, 1}}};
    sBx.a = {{{1, 0, 0}, {0, std::cos(dB), std::sin(dB)}, {0, -std::sin(dB), std::cos(dB)}}};
    sRotation = Multiply(sBx, sAz);
    // A rotation is never singular.
    sInverseRotation = Invert(sRotation).value();
}

// Must run after any change of pixel rectangle, page or orientation, and before UpdateViewWindow.
// It leaves sPageCentre alone: the widening is about the page's own centre, so only a new page
// moves it.
void SViewTransform::UpdatePageWindow() {
    SRect sPage = sPageRect;
    // A page with no size in either direction becomes 250 mm wide; FitAspect then supplies the
    // height from the device.
    if (std::abs(sPage.Width()) < 0.00001 && std::abs(sPage.Height()) < 0.00001) {
        sPage.dXMin -= 125;
        sPage.dXMax += 125;
    }
    const SPixelRect& r = sPixelRect;
    // When rotated, page x runs down the rows and page y along the columns, so the device's sides
    // are swapped before the aspects are compared.
    const SRect sDevice =
        bRotated ? SRect{double(r.iTop), double(r.iLeft), double(r.iBottom), double(r.iRight)}
                 : SRect{double(r.iLeft), double(r.iBottom), double(r.iRight), double(r.iTop)};
    FitAspect(sPage, sDevice);
    sPageWindow = sPage;
    if (bRotated) {
        // The X density always belongs to device columns and the Y density to device rows.
        // Rotated, they therefore divide by the page height and width respectively, and both are
        // positive for an upright pixel rectangle.
        dPixelsPerMMX = SafeDivide(r.iRight - r.iLeft, sPageWindow.Height());
        dPixelsPerMMY = SafeDivide(r.iBottom - r.iTop, sPageWindow.Width());
    } else {
        dPixelsPerMMX = SafeDivide(r.iRight - r.iLeft, sPageWindow.Width());
        // Top minus bottom makes this negative, which flips page y upwards on rows that grow
        // downwards. For the default page it is -479 / 192.65, about -2.486.
        dPixelsPerMMY = SafeDivide(r.iTop - r.iBottom, sPageWindow.Height());
    }
}

// Takes the page window's corners back through the inverse of ViewPlaneToPage. Doubling the scales
// halves the window, from 257 mm to 128.5 mm wide. The scales must not be zero, which ZoomBy and
// ReadFromStream guard on their inputs.
void SViewTransform::UpdateViewWindow() {
    SetViewWindow({(sPageWindow.dXMin - sPageCentre.x) / dScaleX + sViewCentre.x,
                   (sPageWindow.dYMin - sPageCentre.y) / dScaleY + sViewCentre.y,
                   (sPageWindow.dXMax - sPageCentre.x) / dScaleX + sViewCentre.x,
                   (sPageWindow.dYMax - sPageCentre.y) / dScaleY + sViewCentre.y});
}

// Keeps the stored width and height in step with the window; assigning sViewWindow directly would
// leave them stale.
void SViewTransform::SetViewWindow(const SRect& sWindow) {
    sViewWindow = sWindow;
    dViewWidth = sWindow.Width();
    dViewHeight = sWindow.Height();
}

// ---- Device, page and view ----

void SViewTransform::SetPixelRect(int iLeft, int iTop, int iRight, int iBottom) {
    sPixelRect = {iLeft, iBottom, iRight, iTop};
    UpdatePageWindow();
    UpdateViewWindow();
}

// The page centre has to be taken between the two updates: it comes from the new page window, and
// the view window is computed around it.
void SViewTransform::SetPage(double dXMin, double dYMin, double dXMax, double dYMax) {
    sPageRect = {dXMin, dYMin, dXMax, dYMax};
    UpdatePageWindow();
    sPageCentre = sPageWindow.Centre();
    UpdateViewWindow();
}

void SViewTransform::SetRotated(bool bValue) {
    bRotated = bValue;
    UpdatePageWindow();
    UpdateViewWindow();
}

// The rotation centre is drawn at the view centre at any angle, so the picture turns in place and
// the view window needs no update.
void SViewTransform::SetViewAngles(double dNewAzimuth, double dNewElevation) {
    dAzimuth = dNewAzimuth;
    dElevation = dNewElevation;
    UpdateRotation();
}

// The angles are summed without wrapping: 350 + 20 is stored as 370, which gives the same picture
// as 10.
void SViewTransform::RotateBy(double dDeltaAzimuth, double dDeltaElevation) {
    SetViewAngles(dAzimuth + dDeltaAzimuth, dElevation + dDeltaElevation);
}

void SViewTransform::ZoomBy(double dFactor) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(dFactor > 0) || !std::isfinite(dFactor))
        return;
    dScaleX *= dFactor;
    dScaleY *= dFactor;
    UpdateViewWindow();
}

void SViewTransform::ZoomBox(int iX1, int iY1, int iX2, int iY2) {
    const int iBoxWidth = std::abs(iX2 - iX1), iBoxHeight = std::abs(iY2 - iY1);
    if (iBoxWidth <= 2 || iBoxHeight <= 2)
        return;
    // Both corners must be mapped before the zoom changes the scales. Their midpoint lies at the
    // depth of the old rotation centre and, as the new one, is drawn in the middle of the page.
    const SPoint3 sP1 = PixelToModel(iX1, iY1), sP2 = PixelToModel(iX2, iY2);
    sRotationCentre = (sP1 + sP2) * 0.5;
    const double dAreaWidth = std::abs(sPixelRect.iRight - sPixelRect.iLeft);
    const double dAreaHeight = std::abs(sPixelRect.iBottom - sPixelRect.iTop);
    // The smaller ratio keeps the whole box visible. A 100 x 100 box on the 639 x 479 area gives
    // min(6.39, 4.79) = 4.79.
    ZoomBy(std::min(dAreaWidth / iBoxWidth, dAreaHeight / iBoxHeight));
}

// The centre moves against the drag, so the model point under the first pixel ends up under the
// second. Both points lie in the plane through the rotation centre, so its depth is kept.
void SViewTransform::Pan(int iX1, int iY1, int iX2, int iY2) {
    sRotationCentre = sRotationCentre + PixelToModel(iX1, iY1) - PixelToModel(iX2, iY2);
}

// The rotation centre is left where it is in the model. View centre and page centre coincide
// afterwards, so a later UpdateViewWindow gives this same window at scale 1.
void SViewTransform::FullScale() {
    SetViewWindow(sPageWindow);
    sViewCentre = sViewWindow.Centre();
    dScaleX = 1;
    dScaleY = 1;
}

void SViewTransform::FitExtents() {
    // With empty extents, which are all zeros, this is a 10 x 10 mm window around the origin.
    // Otherwise extents of 100 x 50 give 110 x 60, which FitAspect grows to 110 x 82.46 for the
    // default view window's shape.
    SRect sWindow = {sViewPlaneExtents.dXMin - 5, sViewPlaneExtents.dYMin - 5,
                     sViewPlaneExtents.dXMax + 5, sViewPlaneExtents.dYMax + 5};
    FitAspect(sWindow, sViewWindow);
    const SPoint3 sModelCentre = (sModelExtentsMin + sModelExtentsMax) * 0.5;
    // The rotation centre is drawn at the view centre, the window's centre. The model box's
    // centre is not in general drawn there (in an oblique view the box of the images is not
    // centred on its image), so the rotation centre moves within the view plane to the point
    // that is: every registered point keeps its image and stays inside the window.
    SPoint3 sShift;
    if (!bExtentsEmpty) {
        // Uses the old rotation and view centres, so it has to come before either is replaced
        // below. The shift has no depth component, which leaves the new centre at the depth of the
        // model box's centre.
        const SPoint2 sImage = ViewPlanePoint(sModelCentre);
        sShift = sInverseRotation.Apply(
            {sWindow.Centre().x - sImage.x, sWindow.Centre().y - sImage.y, 0});
    }
    sRotationCentre = sModelCentre + sShift;
    SetViewWindow(sWindow);
    sViewCentre = sWindow.Centre();
    // Page window over view window, the relation UpdateViewWindow inverts: 257 / 110 is about
    // 2.34.
    dScaleX = sPageWindow.Width() / sWindow.Width();
    dScaleY = sPageWindow.Height() / sWindow.Height();
}

// The view setters do not touch the extents, so these hold the images of points as mapped when
// they were registered. Clearing bLastRegistered matters as well: the last model point is now the
// origin, and RegisterPoint would otherwise skip a first point lying there.
void SViewTransform::ResetExtents() {
    bExtentsEmpty = true;
    sModelExtentsMin = sModelExtentsMax = {};
    sViewPlaneExtents = sPageExtents = {};
    sLastPagePoint = sLastViewPlanePoint = {};
    sLastModelPoint = {};
    bLastRegistered = false;
}

bool SViewTransform::MergeExtents(const SViewTransform& sLater) {
    // No point was registered last in the later copy, so there is nothing to add and the last
    // points here stay.
    if (!sLater.bLastRegistered)
        return true;
    if (!bExtentsEmpty) {
        const std::array<double, kExtentValues> aHere = ExtentValues();
        const std::array<double, kExtentValues> aLater = sLater.ExtentValues();
        std::array<double, kExtentValues> aMerged;
        for (std::size_t i = 0; i < kExtentValues; ++i) {
            // A NaN from the later copy's first point would win or lose by argument order alone,
            // whereas registering in turn would have compared the points after it with the value
            // here. The test runs before any field is written, so a refusal changes nothing.
            if (std::isnan(aLater[i]) && !std::isnan(aHere[i]))
                return false;
            // The fold of the points in turn keeps the first-met of equal values (+0 and -0):
            // the same comparisons in the same order, the extents here first.
            aMerged[i] = i < kExtentValues / 2 ? std::min(aHere[i], aLater[i])
                                               : std::max(aHere[i], aLater[i]);
        }
        SetExtentValues(aMerged);
    } else {
        SetExtents(sLater.Extents());
    }
    sLastModelPoint = sLater.sLastModelPoint;
    sLastViewPlanePoint = sLater.sLastViewPlanePoint;
    sLastPagePoint = sLater.sLastPagePoint;
    bLastRegistered = true;
    return true;
}

// Minima fill indices 0 to 6 and maxima 7 to 13, each maximum 7 places after its minimum.
// MergeExtents chooses min or max by that split, and SetExtentValues must unpack in the same
// order.
std::array<double, SViewTransform::kExtentValues> SViewTransform::ExtentValues() const {
    return {sModelExtentsMin.x,      sModelExtentsMin.y,      sModelExtentsMin.z,
            sViewPlaneExtents.dXMin, sViewPlaneExtents.dYMin, sPageExtents.dXMin,
            sPageExtents.dYMin,      sModelExtentsMax.x,      sModelExtentsMax.y,
            sModelExtentsMax.z,      sViewPlaneExtents.dXMax, sViewPlaneExtents.dYMax,
            sPageExtents.dXMax,      sPageExtents.dYMax};
}

// Does not set bExtentsEmpty; the caller uses it only when there are extents already.
void SViewTransform::SetExtentValues(const std::array<double, kExtentValues>& aValues) {
    sModelExtentsMin = {aValues[0], aValues[1], aValues[2]};
    sViewPlaneExtents.dXMin = aValues[3];
    sViewPlaneExtents.dYMin = aValues[4];
    sPageExtents.dXMin = aValues[5];
    sPageExtents.dYMin = aValues[6];
    sModelExtentsMax = {aValues[7], aValues[8], aValues[9]};
    sViewPlaneExtents.dXMax = aValues[10];
    sViewPlaneExtents.dYMax = aValues[11];
    sPageExtents.dXMax = aValues[12];
    sPageExtents.dYMax = aValues[13];
}

// ---- Mapping ----

SPoint2 SViewTransform::ViewPlanePoint(const SPoint3& sPoint) const {
    // A parallel projection: the turned point's depth is dropped, so distance from the viewer does
    // not change its size or place.
    const SPoint3 sTurned = sRotation.Apply(sPoint - sRotationCentre);
    return {sTurned.x + sViewCentre.x, sTurned.y + sViewCentre.y};
}

SPoint2 SViewTransform::ViewPlaneToPage(const SPoint2& sViewPlane) const {
    return {(sViewPlane.x - sViewCentre.x) * dScaleX + sPageCentre.x,
            (sViewPlane.y - sViewCentre.y) * dScaleY + sPageCentre.y};
}

SPoint2 SViewTransform::MapToPage(const SPoint3& sPoint, bool bRegister) {
    const SPoint2 sViewPlane = ViewPlanePoint(sPoint);
    const SPoint2 sPage = ViewPlaneToPage(sViewPlane);
    sLastModelPoint = sPoint;
    sLastViewPlanePoint = sViewPlane;
    sLastPagePoint = sPage;
    // Mapping without registering clears the flag, so a following RegisterPoint of the same point
    // still widens the extents.
    bLastRegistered = bRegister;
    if (bRegister)
        RegisterExtents(sPoint, sViewPlane, sPage);
    return sPage;
}

SPixel SViewTransform::ModelToPixel(const SPoint3& sPoint, bool bRegister) {
    const SPoint2 sPage = MapToPage(sPoint, bRegister);
    SPixel sPixel;
    if (bRotated) {
        // Device columns take page y and rows take page x counted from the top, matching the
        // swapped densities of UpdatePageWindow.
        sPixel.iX = RoundToPixel((sPage.y - sPageWindow.dYMin) * dPixelsPerMMX, sPixelRect.iLeft);
        sPixel.iY = RoundToPixel((sPage.x - sPageWindow.dXMin) * dPixelsPerMMY, sPixelRect.iTop);
    } else {
        sPixel.iX = RoundToPixel((sPage.x - sPageWindow.dXMin) * dPixelsPerMMX, sPixelRect.iLeft);
        // Counted up from the bottom row. In the default view the model origin lies 11.32 mm above
        // the window's lower edge: 11.32 * -2.486 is about -28.16, rounded to -28, giving row 451.
        sPixel.iY = RoundToPixel((sPage.y - sPageWindow.dYMin) * dPixelsPerMMY, sPixelRect.iBottom);
    }
    return sPixel;
}

void SViewTransform::RegisterPoint(const SPoint3& sPoint) {
    if (!(bLastRegistered && sPoint == sLastModelPoint))
        MapToPage(sPoint, true);
}

// The last point from before the run is carried in, so a run starting where the previous one ended
// skips that joint. The mapping helpers read only view fields, never the extents, so holding those
// in locals does not affect them. An empty run writes the same values back.
void SViewTransform::RegisterPoints(std::span<const SPoint3> cPoints) {
    // The running extents live in locals for the length of the run, not in the fields.
    SExtents sExtents = Extents();
    bool bRegistered = bLastRegistered;
    SPoint3 sLast = sLastModelPoint;
    SPoint2 sLastViewPlane = sLastViewPlanePoint;
    SPoint2 sLastPage = sLastPagePoint;
    for (const SPoint3& sPoint : cPoints) {
        if (bRegistered && sPoint == sLast)
            continue;
        sLastViewPlane = ViewPlanePoint(sPoint);
        sLastPage = ViewPlaneToPage(sLastViewPlane);
        sLast = sPoint;
        bRegistered = true;
        sExtents.Widen(sPoint, sLastViewPlane, sLastPage);
    }
    SetExtents(sExtents);
    bLastRegistered = bRegistered;
    sLastModelPoint = sLast;
    sLastViewPlanePoint = sLastViewPlane;
    sLastPagePoint = sLastPage;
}

// Errs towards false: a box that merely touches the extents is refused, as is one in a flat
// drawing whose model extents have no thickness. False therefore does not mean that a point lies
// outside, only that the points have to be registered.
bool SViewTransform::ExtentsHold(const SPoint3& sLow, const SPoint3& sHigh) const {
    // Mapping a point rounds by a few units in the last place of the magnitudes it goes
    // through; the room is a million times that. Anything not finite fails the comparisons.
    constexpr double kRoom = 1e-9;
    const auto Inside = [](double dLow, double dHigh, double dMin, double dMax) {
        return dMin < dLow && dHigh < dMax;
    };
    const auto Positive = [](double dScale) { return dScale > 0 && std::isfinite(dScale); };
    if (bExtentsEmpty || !Positive(dScaleX) || !Positive(dScaleY) ||
        !Inside(sLow.x, sHigh.x, sModelExtentsMin.x, sModelExtentsMax.x) ||
        !Inside(sLow.y, sHigh.y, sModelExtentsMin.y, sModelExtentsMax.y) ||
        !Inside(sLow.z, sHigh.z, sModelExtentsMin.z, sModelExtentsMax.z))
        return false;
    const SPoint3 sCentre = (sLow + sHigh) * 0.5;
    const SPoint3 sHalf = (sHigh - sLow) * 0.5;
    // The magnitudes that the mapping of a point of the box goes through, axis by axis.
    const SPoint3 sMagnitude{std::fabs(sCentre.x) + std::fabs(sRotationCentre.x) + sHalf.x,
                             std::fabs(sCentre.y) + std::fabs(sRotationCentre.y) + sHalf.y,
                             std::fabs(sCentre.z) + std::fabs(sRotationCentre.z) + sHalf.z};
    const SPoint2 sImage = ViewPlanePoint(sCentre);
    // Each row of the rotation: how far an image strays from the centre's, and the room.
    const auto Spread = [&](int iRow, const SPoint3& sLengths) {
        const auto& aRow = sRotation.a[static_cast<std::size_t>(iRow)];
        return std::fabs(aRow[0]) * sLengths.x + std::fabs(aRow[1]) * sLengths.y +
               std::fabs(aRow[2]) * sLengths.z;
    };
    // The added 1 keeps some room even when the box and both centres lie at the origin.
    const double dReachX =
        Spread(0, sHalf) + kRoom * (Spread(0, sMagnitude) + std::fabs(sViewCentre.x) + 1);
    const double dReachY =
        Spread(1, sHalf) + kRoom * (Spread(1, sMagnitude) + std::fabs(sViewCentre.y) + 1);
    const SPoint2 sViewLow{sImage.x - dReachX, sImage.y - dReachY};
    const SPoint2 sViewHigh{sImage.x + dReachX, sImage.y + dReachY};
    // A page point grows with its view-plane point, rounding and all, at positive scales: the
    // pages of the two corners bound those of the points.
    const SPoint2 sPageLow = ViewPlaneToPage(sViewLow);
    const SPoint2 sPageHigh = ViewPlaneToPage(sViewHigh);
    return Inside(sViewLow.x, sViewHigh.x, sViewPlaneExtents.dXMin, sViewPlaneExtents.dXMax) &&
           Inside(sViewLow.y, sViewHigh.y, sViewPlaneExtents.dYMin, sViewPlaneExtents.dYMax) &&
           Inside(sPageLow.x, sPageHigh.x, sPageExtents.dXMin, sPageExtents.dXMax) &&
           Inside(sPageLow.y, sPageHigh.y, sPageExtents.dYMin, sPageExtents.dYMax);
}

void SViewTransform::SExtents::Widen(const SPoint3& sModel, const SPoint2& sViewPlanePoint,
                                     const SPoint2& sPagePoint) {
    // The first point sets all three boxes outright, since the zeros of empty extents are not a
    // real position.
    if (bEmpty) {
        sModelMin = sModelMax = sModel;
        sViewPlane = PointBox(sViewPlanePoint);
        sPage = PointBox(sPagePoint);
        bEmpty = false;
        return;
    }
    sModelMin = {std::min(sModelMin.x, sModel.x), std::min(sModelMin.y, sModel.y),
                 std::min(sModelMin.z, sModel.z)};
    sModelMax = {std::max(sModelMax.x, sModel.x), std::max(sModelMax.y, sModel.y),
                 std::max(sModelMax.z, sModel.z)};
    ::Widen(sViewPlane, sViewPlanePoint);
    ::Widen(sPage, sPagePoint);
}

SViewTransform::SExtents SViewTransform::Extents() const {
    // Filled by position, so the order has to follow the members of SExtents.
    return {bExtentsEmpty, sModelExtentsMin, sModelExtentsMax, sViewPlaneExtents, sPageExtents};
}

void SViewTransform::SetExtents(const SExtents& sExtents) {
    bExtentsEmpty = sExtents.bEmpty;
    sModelExtentsMin = sExtents.sModelMin;
    sModelExtentsMax = sExtents.sModelMax;
    sViewPlaneExtents = sExtents.sViewPlane;
    sPageExtents = sExtents.sPage;
}

void SViewTransform::RegisterExtents(const SPoint3& sModel, const SPoint2& sViewPlane,
                                     const SPoint2& sPage) {
    // Goes through the same Widen as RegisterPoints, so points registered singly or in a run give
    // identical extents.
    SExtents sExtents = Extents();
    sExtents.Widen(sModel, sViewPlane, sPage);
    SetExtents(sExtents);
}

// Undoes the last step of ModelToPixel, apart from its rounding: row 451 in the default view gives
// page y -0.06 rather than 0. On a degenerate device the densities are 0 and the result is the
// window's lower corner.
SPoint2 SViewTransform::PixelToPage(int iX, int iY) const {
    if (bRotated)
        return {SafeDivide(iY - sPixelRect.iTop, dPixelsPerMMY) + sPageWindow.dXMin,
                SafeDivide(iX - sPixelRect.iLeft, dPixelsPerMMX) + sPageWindow.dYMin};
    return {SafeDivide(iX - sPixelRect.iLeft, dPixelsPerMMX) + sPageWindow.dXMin,
            SafeDivide(iY - sPixelRect.iBottom, dPixelsPerMMY) + sPageWindow.dYMin};
}

SPoint3 SViewTransform::PixelToModel(int iX, int iY) const {
    return PageToModel(PixelToPage(iX, iY));
}

SPoint3 SViewTransform::PageToModel(const SPoint2& sPage) const {
    const SPoint2 sViewPlane = {(sPage.x - sPageCentre.x) / dScaleX + sViewCentre.x,
                                (sPage.y - sPageCentre.y) / dScaleY + sViewCentre.y};
    // A pixel fixes a line of sight, not a point. Depth 0 before turning back picks the point
    // where that line crosses the plane through the rotation centre.
    return sInverseRotation.Apply({sViewPlane.x - sViewCentre.x, sViewPlane.y - sViewCentre.y, 0}) +
           sRotationCentre;
}

int SViewTransform::ModelLengthToPixels(double dLength) const {
    // Either way this picks the density along page y, which is negative when not rotated;
    // PixelLength drops the sign. At scale 1 in the default view, 10 mm gives 24.86, so 25 pixels.
    return PixelLength(dLength * dScaleX * (bRotated ? dPixelsPerMMX : dPixelsPerMMY));
}

int SViewTransform::PageLengthToPixelsX(double dLength) const {
    return PixelLength(dLength * (bRotated ? dPixelsPerMMY : dPixelsPerMMX));
}

int SViewTransform::PageLengthToPixelsY(double dLength) const {
    return PixelLength(dLength * (bRotated ? dPixelsPerMMX : dPixelsPerMMY));
}

double SViewTransform::ZoomFactor() const {
    // The two ratios differ once the window's shape is no longer that of the first page window;
    // the larger one is reported.
    return std::max(sInitialPageWindow.Width() / sViewWindow.Width(),
                    sInitialPageWindow.Height() / sViewWindow.Height());
}

// ---- State and stream form ----

void SViewTransform::GetState(SViewTransform& sTarget) const {
    sTarget.SetState(*this);
}

void SViewTransform::SetState(const SViewTransform& sSource) {
    sRotation = sSource.sRotation;
    sInverseRotation = sSource.sInverseRotation;
    dScaleX = sSource.dScaleX;
    dScaleY = sSource.dScaleY;
    sViewCentre = sSource.sViewCentre;
    sRotationCentre = sSource.sRotationCentre;
    dAzimuth = sSource.dAzimuth;
    dElevation = sSource.dElevation;
    // The copied scales and centres must be in place first, because UpdateViewWindow computes from
    // them. The rotation is copied as it is, not rebuilt from the angles.
    UpdatePageWindow();
    sPageCentre = sPageWindow.Centre();
    UpdateViewWindow();
}

void SViewTransform::WriteToStream(TByteStream& cStream) const {
    WriteStreamString(cStream, sStreamTag);
    // 31 numbers follow the tag: 4 here, 18 for the two matrices interleaved element by element,
    // and 9 below. ReadFromStream takes them in exactly this order.
    for (const double dValue : {dPixelsPerMMX, dPixelsPerMMY, dScaleX, dScaleY})
        WriteDouble(cStream, dValue);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            WriteDouble(cStream, sRotation.a[i][j]);
            WriteDouble(cStream, sInverseRotation.a[i][j]);
        }
    for (const double dValue :
         {sPageCentre.x, sPageCentre.y, sViewCentre.x, sViewCentre.y, sRotationCentre.x,
          sRotationCentre.y, sRotationCentre.z, dAzimuth, dElevation})
        WriteDouble(cStream, dValue);
}

// Reads into a copy and hands it to SetState only once everything has been read and checked, so a
// failure part way leaves this transform untouched. The stream itself has moved on by then.
bool SViewTransform::ReadFromStream(TByteStream& cStream) {
    std::string sTag;
    if (!ReadStreamString(cStream, sTag) || sTag != sStreamTag) {
        ShowErrorBox("SViewTransform encountered incompatible stream");
        return false;
    }
    // Pixels per mm and the page centre are read past: SetState derives them from this
    // transform's own device and page.
    SViewTransform sRead = *this;
    double dPixelsX = 0, dPixelsY = 0, dPageCentreX = 0, dPageCentreY = 0;
    bool bOk = ReadDouble(cStream, dPixelsX) && ReadDouble(cStream, dPixelsY) &&
               ReadDouble(cStream, sRead.dScaleX) && ReadDouble(cStream, sRead.dScaleY);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            bOk = bOk && ReadDouble(cStream, sRead.sRotation.a[i][j]) &&
                  ReadDouble(cStream, sRead.sInverseRotation.a[i][j]);
    for (double* pValue : {&dPageCentreX, &dPageCentreY, &sRead.sViewCentre.x, &sRead.sViewCentre.y,
                           &sRead.sRotationCentre.x, &sRead.sRotationCentre.y,
                           &sRead.sRotationCentre.z, &sRead.dAzimuth, &sRead.dElevation})
        bOk = bOk && ReadDouble(cStream, *pValue);
    // A damaged block whose scales cannot be divided by keeps the present view.
    auto IsUsableScale = [](double dScale) { return dScale > 0 && std::isfinite(dScale); };
    if (!bOk || !IsUsableScale(sRead.dScaleX) || !IsUsableScale(sRead.dScaleY))
        return false;
    SetState(sRead);
    return true;
}

// ---- Mouse modes of the plot window ----

EMouseMode NextMouseMode(EMouseMode eMode) {
    // The 4 is the number of modes and relies on their values running from 0; a new mode needs it
    // raised.
    return static_cast<EMouseMode>((static_cast<int>(eMode) + 1) % 4);
}

bool IsInsidePlotArea(const SPixelRect& sArea, int iX, int iY) {
    // Strict on all four sides, so for columns 0 to 639 only 1 to 638 count.
    return iX > sArea.iLeft && iX < sArea.iRight && iY > sArea.iTop && iY < sArea.iBottom;
}

std::optional<double> ZoomFactorFromDrag(const SPixelRect& sArea, int iAnchorY, int iY) {
    const int iMove = iAnchorY - iY;
    const int iHeight = sArea.iBottom - sArea.iTop;
    if (std::abs(iMove) < 2 || iHeight <= 0)
        return std::nullopt;
    const double dD = static_cast<double>(iMove) / iHeight;
    // Equal moves up and down give reciprocal factors: half the height up gives 1.7 and half down
    // 1 / 1.7, about 0.59. In the second branch dD is negative, so the divisor is above 1 and
    // cannot reach zero.
    return dD > 0 ? 1 + 1.4 * dD : 1 / (1 - 1.4 * dD);
}

std::optional<double> DepthFactorFromDrag(const SPixelRect& sArea, double dDepthFactor,
                                          int iAnchorY, int iY) {
    const std::optional<double> dFactor = ZoomFactorFromDrag(sArea, iAnchorY, iY);
    if (!dFactor)
        return std::nullopt;
    // Moving up therefore lowers the depth factor: 2 with a move of half the height becomes 2 /
    // 1.7, about 1.18.
    return dDepthFactor / *dFactor;
}

SAngleStep RotationFromDrag(const SPixelRect& sArea, int iAnchorX, int iAnchorY, int iX, int iY) {
    const int iWidth = sArea.iRight - sArea.iLeft, iHeight = sArea.iBottom - sArea.iTop;
    // A drag across the full width or height is 90 degrees. On a 600 pixel wide area, 60 pixels to
    // the right change the azimuth by -9; dragging down raises the elevation. An area without size
    // gives no turn on that axis.
    return {iWidth > 0 ? 90.0 * (iAnchorX - iX) / iWidth : 0,
            iHeight > 0 ? -90.0 * (iAnchorY - iY) / iHeight : 0};
}

std::string FormatCursorPosition(const SPoint3& sPoint) {
    return "X" + TwoDecimals(sPoint.x) + ";Y" + TwoDecimals(sPoint.y) + ";Z" +
           TwoDecimals(sPoint.z);
}
