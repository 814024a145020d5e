// The view transform: how the three-dimensional model is laid out on a paper page and a device
// (direction of view, zoom, pan, page, pixel rectangle), the extents of everything drawn, its
// 272-byte stream form, the standard views and the arithmetic of the plot window's mouse modes.
//
// Coordinates: model (mm), view plane (model mm after the view rotation, screen right and up
// first), page (mm on paper), device pixels.
#pragma once

#include "plot/geometry.h"
#include "util/byte_stream.h"

#include <array>
#include <optional>
#include <span>
#include <string>

// Device area in pixels. Rows grow downwards, so bottom is the larger row.
struct SPixelRect {
    int iLeft = 0;
    int iBottom = 0;
    int iRight = 0;
    int iTop = 0;
};

// An axis-aligned rectangle of page or view-plane millimetres.
struct SRect {
    double dXMin = 0;
    double dYMin = 0;
    double dXMax = 0;
    double dYMax = 0;

    double Width() const { return dXMax - dXMin; }
    double Height() const { return dYMax - dYMin; }
    SPoint2 Centre() const { return {(dXMin + dXMax) / 2, (dYMin + dYMax) / 2}; }
};

struct SPixel {
    int iX = 0;
    int iY = 0;
};

// Widens sRect about its centre to the aspect ratio of sReference.
void FitAspect(SRect& sRect, const SRect& sReference);

struct SViewTransform {
    SPixelRect sPixelRect;
    SRect sPageWindow;        // the page rectangle widened to the pixel rectangle's aspect
    SRect sPageRect;          // the paper
    SRect sInitialPageWindow; // reference of ZoomFactor
    SRect sViewWindow;        // the part of the view plane shown in the page window
    bool bConstructed = false;
    SPoint2 sPageCentre;
    SPoint2 sViewCentre;     // view-plane point shown at the page centre
    SPoint3 sRotationCentre; // model point drawn at the view centre
    double dAzimuth = 0;     // degrees about the model z axis
    double dElevation = 0;   // degrees of the view direction above the XY plane
    double dScaleX = 0;      // page mm per view-plane mm
    double dScaleY = 0;
    double dPixelsPerMMX = 0; // per page mm
    double dPixelsPerMMY = 0; // negative: rows grow downwards
    SMatrix3 sRotation;       // model to view plane; rows screen right, screen up, to the viewer
    SMatrix3 sInverseRotation;
    double dViewWidth = 0;
    double dViewHeight = 0;
    bool bExtentsEmpty = true;
    bool bRotated = false; // printing turned by 90 degrees; never set on the window's transform
    SPoint3 sModelExtentsMin;
    SPoint3 sModelExtentsMax;
    SRect sViewPlaneExtents;
    SRect sPageExtents;
    SPoint2 sLastPagePoint;
    SPoint2 sLastViewPlanePoint;
    SPoint3 sLastModelPoint;
    bool bLastRegistered = false; // the last point mapped widened the extents

    // 640 x 480 pixels, the 257 x 170 mm page, plan view at true size with model (0, 0) on
    // page (0, 0).
    SViewTransform();

    // ---- Device, page and view ----

    void SetPixelRect(int iLeft, int iTop, int iRight, int iBottom);
    void SetPage(double dXMin, double dYMin, double dXMax, double dYMax);
    void SetRotated(bool bValue);
    void SetViewAngles(double dNewAzimuth, double dNewElevation);
    void RotateBy(double dDeltaAzimuth, double dDeltaElevation);
    // Factors that are not positive and finite are ignored.
    void ZoomBy(double dFactor);
    // Zooms onto the box between two pixels; does nothing unless it is more than 2 pixels each
    // way.
    void ZoomBox(int iX1, int iY1, int iX2, int iY2);
    // Moves the picture by the pointer's way from the first pixel to the second.
    void Pan(int iX1, int iY1, int iX2, int iY2);
    // "100%": true size, the rotation centre in the middle of the page.
    void FullScale();
    // "All": the extents and 5 mm around them, at the aspect of the present view window, with
    // the rotation centre at the depth of the model box's centre.
    void FitExtents();
    void ResetExtents();
    // sLater is a copy of this transform that registered the points which come after those
    // registered here, from no point registered last (bLastRegistered false) and extents that
    // started empty or as these were at some time before. The extents become those of
    // registering all the points in turn, to the last bit, and the last points sLater's when it
    // registered any. Answers false and changes nothing where that cannot be worked out so:
    // sLater started empty and the image of its first point held a NaN where these extents
    // hold none, which registering in turn would have passed over.
    bool MergeExtents(const SViewTransform& sLater);

    // ---- Mapping ----

    // Maps a model point and keeps the view-plane, page and model points as the last points;
    // with bRegister they widen the extents. Pixels and pixel lengths round half up.
    SPixel ModelToPixel(const SPoint3& sPoint, bool bRegister);
    // As ModelToPixel with bRegister, without working out the pixel: what recording a vertex
    // needs. The point registered last is not mapped again, as a polyline hands each joint
    // over twice.
    void RegisterPoint(const SPoint3& sPoint);
    // RegisterPoint for each point in turn.
    void RegisterPoints(std::span<const SPoint3> cPoints);
    // Whether the extents hold the images of every point of the model box from sLow to sHigh
    // with room to spare, however their mapping rounds: registering such points widens nothing.
    bool ExtentsHold(const SPoint3& sLow, const SPoint3& sHigh) const;
    // The model point at the depth of the rotation centre under a pixel or a page point.
    SPoint3 PixelToModel(int iX, int iY) const;
    SPoint3 PageToModel(const SPoint2& sPage) const;

    int ModelLengthToPixels(double dLength) const;
    int PageLengthToPixelsX(double dLength) const;
    int PageLengthToPixelsY(double dLength) const;
    // How much larger than the first page window the present view shows things.
    double ZoomFactor() const;

    // ---- State and stream form ----

    // Copy the view of the stream form (angles, rotation, scales, view and rotation centres) to
    // or from another transform. The receiver keeps its own pixel rectangle, page and extents
    // and derives from them its page centre, pixels per mm and view window, so the copied view
    // fits its device.
    void GetState(SViewTransform& sTarget) const;
    void SetState(const SViewTransform& sSource);

    // The 272-byte block tagged "SViewTransform00001".
    void WriteToStream(TByteStream& cStream) const;
    // Another tag shows "SViewTransform encountered incompatible stream". That, a block cut
    // short and a damaged one (scales not positive) answer false and leave the transform as it
    // was.
    bool ReadFromStream(TByteStream& cStream);

private:
    void UpdateRotation();
    void UpdatePageWindow();
    void UpdateViewWindow();
    void SetViewWindow(const SRect& sWindow);
    // The extents fields gathered, so that a run of points can widen them in locals.
    struct SExtents {
        bool bEmpty;
        SPoint3 sModelMin;
        SPoint3 sModelMax;
        SRect sViewPlane;
        SRect sPage;

        void Widen(const SPoint3& sModel, const SPoint2& sViewPlanePoint,
                   const SPoint2& sPagePoint);
    };
    SExtents Extents() const;
    void SetExtents(const SExtents& sExtents);
    // The extents' numbers, the minima first.
    static constexpr std::size_t kExtentValues = 14;
    std::array<double, kExtentValues> ExtentValues() const;
    void SetExtentValues(const std::array<double, kExtentValues>& aValues);

    SPoint2 ViewPlanePoint(const SPoint3& sPoint) const;
    SPoint2 ViewPlaneToPage(const SPoint2& sViewPlane) const;
    // The page point of a model point, kept as the last points; widens the extents with
    // bRegister.
    SPoint2 MapToPage(const SPoint3& sPoint, bool bRegister);
    void RegisterExtents(const SPoint3& sModel, const SPoint2& sViewPlane, const SPoint2& sPage);
    SPoint2 PixelToPage(int iX, int iY) const;
};

// ---- Standard views ----

struct SStandardView {
    const char* sCaption;
    double dAzimuth;
    double dElevation;
};

inline constexpr std::array<SStandardView, 6> cStandardViews{{
    {"XY", 0, 90},
    {"YZ", 90, 0},
    {"XZ", 0, 0},
    {"LFT", -30, 30},
    {"RFT", 30, 30},
    {"LFB", -30, -30},
}};

// ---- Mouse modes of the plot window ----

// The items of "Mouse Control", in order: "ZL", "ZB", "P", "R".
enum class EMouseMode { ZoomLive, ZoomBox, Pan, Rotate };

// A right click without Ctrl selects the next mode, after the last the first.
EMouseMode NextMouseMode(EMouseMode eMode);
// A drag step counts only at least one pixel inside the plot area.
bool IsInsidePlotArea(const SPixelRect& sArea, int iX, int iY);
// "ZL" and the depth drag: the zoom factor of a vertical move from the anchor, or nullopt
// while the move is under 2 pixels (the anchor stays). Moving up enlarges.
std::optional<double> ZoomFactorFromDrag(const SPixelRect& sArea, int iAnchorY, int iY);
// The depth drag divides the depth factor by the zoom factor of the move.
std::optional<double> DepthFactorFromDrag(const SPixelRect& sArea, double dDepthFactor,
                                          int iAnchorY, int iY);

// "R": the change of azimuth and elevation (degrees) of a drag step.
struct SAngleStep {
    double dAzimuth = 0;
    double dElevation = 0;
};
SAngleStep RotationFromDrag(const SPixelRect& sArea, int iAnchorX, int iAnchorY, int iX, int iY);

// The cursor read-out: "X" x ";Y" y ";Z" z with two decimals each.
std::string FormatCursorPosition(const SPoint3& sPoint);
