#include "svg_sink.h"

#include "plot/gl_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Shortest exact form, with '.' whatever the locale.
std::string Number(double dValue) {
    if (!std::isfinite(dValue))
        return "0";
    char aText[32];
    const auto sResult = std::to_chars(aText, aText + sizeof(aText), dValue);
    return std::string(aText, sResult.ptr);
}

std::string Component(double dValue) {
    const double dScaled = std::isfinite(dValue) ? std::round(dValue * 255) : 0;
    return std::to_string(static_cast<int>(std::clamp(dScaled, 0.0, 255.0)));
}

std::string Rgb(double dRed, double dGreen, double dBlue) {
    return "rgb(" + Component(dRed) + "," + Component(dGreen) + "," + Component(dBlue) + ")";
}

// The opening of a line element, to be followed by its stroke.
std::string LineElement(const SPixel& sFrom, const SPixel& sTo) {
    return "<line x1=\"" + std::to_string(sFrom.iX) + "\" y1=\"" + std::to_string(sFrom.iY) +
           "\" x2=\"" + std::to_string(sTo.iX) + "\" y2=\"" + std::to_string(sTo.iY) + "\"";
}

// The opening of a text element, to be followed by its colour and placement.
std::string TextElement(const SPixel& sAt, int iHeight) {
    return "<text x=\"" + std::to_string(sAt.iX) + "\" y=\"" + std::to_string(sAt.iY) +
           "\" font-family=\"Arial\" font-size=\"" + std::to_string(iHeight) + "\"";
}

std::string Point(const SPixel& sPixel) {
    return std::to_string(sPixel.iX) + "," + std::to_string(sPixel.iY);
}

// " x,y" at the end of sPoints, without the temporaries of Point: a joined polyline of a big
// plot takes millions.
void AppendPoint(std::string& sPoints, const SPixel& sPixel) {
    char aText[16]; // an int takes at most 11
    sPoints += ' ';
    sPoints.append(aText, std::to_chars(aText, aText + sizeof(aText), sPixel.iX).ptr);
    sPoints += ',';
    sPoints.append(aText, std::to_chars(aText, aText + sizeof(aText), sPixel.iY).ptr);
}

bool SamePixel(const SPixel& sA, const SPixel& sB) {
    return sA.iX == sB.iX && sA.iY == sB.iY;
}

// A stroke text's points are not on the pixel grid; hundredths of a pixel are plenty.
std::string Coordinate(double dValue) {
    return Number(std::round(dValue * 100) / 100);
}

// Program text is 8-bit: bytes above 127 are Latin-1 characters; control characters that
// XML cannot hold are left out.
std::string EscapeText(const std::string& sText) {
    std::string sEscaped;
    for (const char cChar : sText) {
        const auto iByte = static_cast<unsigned char>(cChar);
        if (cChar == '&')
            sEscaped += "&amp;";
        else if (cChar == '<')
            sEscaped += "&lt;";
        else if (cChar == '>')
            sEscaped += "&gt;";
        else if (iByte >= 0x80)
            sEscaped += "&#" + std::to_string(iByte) + ";";
        else if (iByte >= 0x20 || cChar == '\t')
            sEscaped += cChar;
    }
    return sEscaped;
}

} // namespace

TSvgSink::TSvgSink(const SViewTransform& sView, ESvgForm eSvgForm)
    : cView(sView), eForm(eSvgForm) {}

void TSvgSink::BeginPrimitive(EPrimitive eNewPrimitive) {
    ePrimitive = eNewPrimitive;
    cVertices.clear();
}

void TSvgSink::AddVertex(const GGLVertex& sVertex) {
    cVertices.push_back({cView.ModelToPixel(sVertex, false), sColour});
}

void TSvgSink::EndPrimitive() {
    // Whatever is not joined lies on top of what came before.
    if (ePrimitive != EPrimitive::Lines)
        ClosePolyline();
    switch (ePrimitive) {
    case EPrimitive::Lines:
        EmitLines();
        break;
    case EPrimitive::LineStrip:
        if (cVertices.size() >= 2) {
            sBody += "<polyline points=\"";
            for (std::size_t i = 0; i < cVertices.size(); ++i)
                sBody += (i ? " " : "") + Point(cVertices[i].sPixel);
            sBody +=
                "\" fill=\"none\"" + StrokeAttributes(StrokeOf(cVertices.back().sColour)) + "/>\n";
        }
        break;
    case EPrimitive::Points:
        for (const SVertex& sVertex : cVertices)
            EmitPoint(sVertex.sPixel, sVertex.sColour);
        break;
    case EPrimitive::Triangles:
        for (std::size_t i = 0; i + 2 < cVertices.size(); i += 3)
            EmitTriangle(cVertices[i], cVertices[i + 1], cVertices[i + 2]);
        break;
    case EPrimitive::TriangleStrip:
        // Every second triangle of a strip is taken in reverse, so all keep the strip's turn.
        for (std::size_t i = 2; i < cVertices.size(); ++i) {
            if (i % 2 == 0)
                EmitTriangle(cVertices[i - 2], cVertices[i - 1], cVertices[i]);
            else
                EmitTriangle(cVertices[i - 1], cVertices[i - 2], cVertices[i]);
        }
        break;
    }
    cVertices.clear();
}

void TSvgSink::SetColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    sColour = {dRed, dGreen, dBlue, dAlpha};
}

void TSvgSink::EnableLineStipple(int iFactor, std::uint16_t iPattern) {
    // Runs of equal bits, least significant first, each bit iFactor pixels long. A dash array
    // begins with a dash and must alternate evenly, so a pattern that begins with a gap gets an
    // empty dash first and an odd number of runs an empty gap last.
    std::vector<int> cRuns;
    bool bDash = true;
    int iRun = 0;
    for (int i = 0; i < 16; ++i) {
        const bool bBit = (iPattern >> i & 1) != 0;
        if (bBit != bDash) {
            cRuns.push_back(iRun);
            iRun = 0;
            bDash = bBit;
        }
        ++iRun;
    }
    cRuns.push_back(iRun);
    if (cRuns.size() % 2 != 0)
        cRuns.push_back(0);
    // A factor may be as large as an int, so a run of several bits is worked out wider.
    const long long iBitLength = std::max(1, iFactor);
    sDashArray.clear();
    for (std::size_t i = 0; i < cRuns.size(); ++i) {
        if (i > 0)
            sDashArray += ' ';
        sDashArray += std::to_string(cRuns[i] * iBitLength);
    }
}

void TSvgSink::SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) {
    (eFace == EPolygonFace::Front ? eFrontMode : eBackMode) = eMode;
}

void TSvgSink::DrawText(const STextEntity& sText) {
    ClosePolyline();
    const SPixel sAt = cView.ModelToPixel(sText.sPosition, false);
    const int iHeight = cView.PageLengthToPixelsY(sText.dHeight * cView.ZoomFactor());
    if (eForm == ESvgForm::Vector) {
        EmitStrokeText(sAt, iHeight, sText.dAngle, {sText.dRed, sText.dGreen, sText.dBlue, 1},
                       sText.sText);
        return;
    }
    sBody +=
        TextElement(sAt, iHeight) + " fill=\"" + Rgb(sText.dRed, sText.dGreen, sText.dBlue) + "\"";
    if (sText.dAngle != 0)
        sBody += " transform=\"rotate(" + Number(-sText.dAngle) + " " + Point(sAt) + ")\"";
    sBody += ">" + EscapeText(sText.sText) + "</text>\n";
}

void TSvgSink::DrawAxisTriad(const SAxisTriad& sTriad) {
    ClosePolyline();
    for (const SAxisLine& sAxis : sTriad.cAxes) {
        sBody += LineElement(sAxis.sFrom, sAxis.sTo) + " stroke=\"black\"/>\n";
        if (eForm == ESvgForm::Vector) {
            // Capitals of the stroke font stand on their baseline 0.84 of the size high.
            const double dSize = 0.85 * sTriad.iFontHeight;
            const SPixel sBaseline{sAxis.sLetterTopLeft.iX,
                                   sAxis.sLetterTopLeft.iY +
                                       static_cast<int>(std::lround(0.84 * dSize))};
            EmitStrokeText(sBaseline, dSize, 0, {0, 0, 0, 1}, sAxis.sLetter);
            continue;
        }
        sBody += TextElement(sAxis.sLetterTopLeft, sTriad.iFontHeight) +
                 " dominant-baseline=\"text-before-edge\">" + sAxis.sLetter + "</text>\n";
    }
}

std::string TSvgSink::Document() {
    ClosePolyline();
    const SPixelRect& sRect = cView.sPixelRect;
    const std::string sWidth = std::to_string(sRect.iRight - sRect.iLeft + 1);
    const std::string sHeight = std::to_string(sRect.iBottom - sRect.iTop + 1);
    const std::string sOrigin = std::to_string(sRect.iLeft) + " " + std::to_string(sRect.iTop);
    // On paper the page is as large as it is on the screen's page; a picture is its pixels,
    // each drawn crisp as the window draws them.
    // The grid's first and last pixels are the page's edges.
    const SRect& sPage = cView.sPageRect;
    const std::string sSize =
        eForm == ESvgForm::Vector
            ? "width=\"" + Number(sPage.dXMax - sPage.dXMin) + "mm\" height=\"" +
                  Number(sPage.dYMax - sPage.dYMin) + "mm\" viewBox=\"" + sOrigin + " " +
                  std::to_string(sRect.iRight - sRect.iLeft) + " " +
                  std::to_string(sRect.iBottom - sRect.iTop) + "\""
            : "width=\"" + sWidth + "\" height=\"" + sHeight + "\" viewBox=\"" + sOrigin + " " +
                  sWidth + " " + sHeight + "\" shape-rendering=\"crispEdges\"";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + sSize + ">\n<rect x=\"" +
           std::to_string(sRect.iLeft) + "\" y=\"" + std::to_string(sRect.iTop) + "\" width=\"" +
           sWidth + "\" height=\"" + sHeight + "\" fill=\"white\"/>\n" + sBody + "</svg>\n";
}

void TSvgSink::EmitLines() {
    for (std::size_t i = 0; i + 1 < cVertices.size(); i += 2) {
        if (eForm == ESvgForm::Vector) {
            JoinSegment(cVertices[i].sPixel, cVertices[i + 1].sPixel, cVertices[i + 1].sColour);
            continue;
        }
        sBody += LineElement(cVertices[i].sPixel, cVertices[i + 1].sPixel) +
                 StrokeAttributes(StrokeOf(cVertices[i + 1].sColour)) + "/>\n";
    }
}

void TSvgSink::JoinSegment(const SPixel& sFrom, const SPixel& sTo, const SColour& sSegmentColour) {
    const bool bSameStroke = sSegmentColour == sOpenStroke.sColour &&
                             dLineWidth == sOpenStroke.dLineWidth &&
                             sDashArray == sOpenStroke.sDashArray;
    if (bOpen && bSameStroke && SamePixel(sFrom, sOpenEnd)) {
        ExtendPolyline(sTo);
        return;
    }
    // A segment within one grid point draws nothing on paper.
    if (SamePixel(sFrom, sTo))
        return;
    ClosePolyline();
    bOpen = true;
    sOpenStroke = StrokeOf(sSegmentColour);
    AppendPoint(sOpenPoints, sFrom);
    sOpenKept = sFrom;
    sOpenEnd = sTo;
}

void TSvgSink::ExtendPolyline(const SPixel& sTo) {
    if (SamePixel(sTo, sOpenEnd))
        return;
    // The end so far is left out, with the points left out before it, while all of them stay
    // within one grid step of the straight line from the last point kept to the new end: the
    // chords of an arc then take a few points instead of hundreds, which a PDF writer draws
    // one by one, and nothing moves by more than a tenth of a page millimetre.
    constexpr double dTolerance = 1;
    constexpr std::size_t iMostLeftOut = 64;
    cOpenLeftOut.push_back(sOpenEnd);
    const double dX = static_cast<double>(sTo.iX) - sOpenKept.iX;
    const double dY = static_cast<double>(sTo.iY) - sOpenKept.iY;
    const double dLength2 = dX * dX + dY * dY;
    const auto Near = [&](const SPixel& sPoint) {
        const double dPx = static_cast<double>(sPoint.iX) - sOpenKept.iX;
        const double dPy = static_cast<double>(sPoint.iY) - sOpenKept.iY;
        // The nearest point of the segment, not of its line: a path that turns back keeps
        // its turning point.
        const double dT = dLength2 > 0 ? std::clamp((dPx * dX + dPy * dY) / dLength2, 0.0, 1.0) : 0;
        return std::hypot(dPx - dT * dX, dPy - dT * dY) <= dTolerance;
    };
    if (cOpenLeftOut.size() > iMostLeftOut || !std::ranges::all_of(cOpenLeftOut, Near)) {
        AppendPoint(sOpenPoints, sOpenEnd);
        sOpenKept = sOpenEnd;
        cOpenLeftOut.clear();
    }
    sOpenEnd = sTo;
}

void TSvgSink::ClosePolyline() {
    if (!bOpen)
        return;
    AppendPoint(sOpenPoints, sOpenEnd);
    sBody += "<polyline points=\"";
    sBody.append(sOpenPoints, 1); // without the blank in front
    sBody += "\" fill=\"none\"" + StrokeAttributes(sOpenStroke) + "/>\n";
    sOpenPoints.clear();
    cOpenLeftOut.clear();
    bOpen = false;
}

void TSvgSink::EmitStrokeText(const SPixel& sAt, double dSize, double dAngle,
                              const SColour& sTextColour, const std::string& sText) {
    // Rows grow downwards, so up on the page is towards smaller rows.
    const double dRadians = dAngle * std::numbers::pi / 180;
    const SPoint3 sDirection{std::cos(dRadians), -std::sin(dRadians), 0};
    const SPoint3 sUp{-std::sin(dRadians), -std::cos(dRadians), 0};
    const std::string sStroke = " fill=\"none\" stroke=\"" +
                                Rgb(sTextColour.dRed, sTextColour.dGreen, sTextColour.dBlue) +
                                "\" stroke-width=\"" + Number(std::max(1.0, dSize / 12)) +
                                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    double dX = sAt.iX, dY = sAt.iY;
    std::string sPoints; // of the pen-down run being drawn
    const auto EndRun = [&] {
        if (sPoints.find(' ') != std::string::npos)
            sBody += "<polyline points=\"" + sPoints + "\"" + sStroke;
        sPoints.clear();
    };
    for (const SLineTextDat& sStep : GenLineText(sText, dSize, sDirection, sUp)) {
        if (sStep.cPen != kStrokeDraw)
            EndRun();
        if (sPoints.empty())
            sPoints = Coordinate(dX) + "," + Coordinate(dY);
        dX += sStep.dDx;
        dY += sStep.dDy;
        if (sStep.cPen == kStrokeDraw)
            sPoints += " " + Coordinate(dX) + "," + Coordinate(dY);
        else
            sPoints = Coordinate(dX) + "," + Coordinate(dY);
    }
    EndRun();
}

void TSvgSink::EmitPoint(const SPixel& sPixel, const SColour& sPointColour) {
    const double dHalf = dPointSize / 2;
    sBody += "<rect x=\"" + Number(sPixel.iX - dHalf) + "\" y=\"" + Number(sPixel.iY - dHalf) +
             "\" width=\"" + Number(dPointSize) + "\" height=\"" + Number(dPointSize) + "\"" +
             FillAttributes(sPointColour) + "/>\n";
}

void TSvgSink::EmitTriangle(const SVertex& sA, const SVertex& sB, const SVertex& sC) {
    // Rows grow downwards, so a turn that is counter-clockwise on the screen has a negative
    // area here; a triangle seen edge-on counts as a front face. Pixels may lie at both ends
    // of their range, so every difference is taken in doubles.
    const double dArea = (static_cast<double>(sB.sPixel.iX) - sA.sPixel.iX) *
                             (static_cast<double>(sC.sPixel.iY) - sA.sPixel.iY) -
                         (static_cast<double>(sC.sPixel.iX) - sA.sPixel.iX) *
                             (static_cast<double>(sB.sPixel.iY) - sA.sPixel.iY);
    const bool bFront = dArea == 0 || (dArea < 0) == bFrontCounterClockwise;
    if (bCulling && !bFront)
        return;
    // Flat shading takes the colour of the last vertex, as OpenGL does; smooth shading, which
    // SVG cannot draw, the mean of the three.
    SColour sFill = sC.sColour;
    if (bSmoothShading)
        sFill = {(sA.sColour.dRed + sB.sColour.dRed + sC.sColour.dRed) / 3,
                 (sA.sColour.dGreen + sB.sColour.dGreen + sC.sColour.dGreen) / 3,
                 (sA.sColour.dBlue + sB.sColour.dBlue + sC.sColour.dBlue) / 3,
                 (sA.sColour.dAlpha + sB.sColour.dAlpha + sC.sColour.dAlpha) / 3};
    switch (bFront ? eFrontMode : eBackMode) {
    case EPolygonMode::Point:
        for (const SVertex* pVertex : {&sA, &sB, &sC})
            EmitPoint(pVertex->sPixel, sFill);
        break;
    case EPolygonMode::Line:
        sBody += "<polygon points=\"" + Point(sA.sPixel) + " " + Point(sB.sPixel) + " " +
                 Point(sC.sPixel) + "\" fill=\"none\"" + StrokeAttributes(StrokeOf(sFill)) + "/>\n";
        break;
    case EPolygonMode::Fill:
        sBody += "<polygon points=\"" + Point(sA.sPixel) + " " + Point(sB.sPixel) + " " +
                 Point(sC.sPixel) + "\"" + FillAttributes(sFill) + "/>\n";
        break;
    }
}

TSvgSink::SStroke TSvgSink::StrokeOf(const SColour& sLineColour) const {
    return {sLineColour, dLineWidth, sDashArray};
}

std::string TSvgSink::StrokeAttributes(const SStroke& sStroke) {
    const SColour& sColour = sStroke.sColour;
    std::string sAttributes = " stroke=\"" + Rgb(sColour.dRed, sColour.dGreen, sColour.dBlue) +
                              "\" stroke-width=\"" + Number(sStroke.dLineWidth) + "\"";
    if (sColour.dAlpha < 1)
        sAttributes += " stroke-opacity=\"" + Number(sColour.dAlpha) + "\"";
    if (!sStroke.sDashArray.empty())
        sAttributes += " stroke-dasharray=\"" + sStroke.sDashArray + "\"";
    return sAttributes;
}

std::string TSvgSink::FillAttributes(const SColour& sFill) {
    std::string sAttributes = " fill=\"" + Rgb(sFill.dRed, sFill.dGreen, sFill.dBlue) + "\"";
    if (sFill.dAlpha < 1)
        sAttributes += " fill-opacity=\"" + Number(sFill.dAlpha) + "\"";
    return sAttributes;
}

std::string RenderPlotSvg(const TGLPlot& cPlot) {
    return RenderPlotSvg(cPlot, cPlot.View(), ESvgForm::Picture);
}

std::string RenderPlotSvg(const TGLPlot& cPlot, const SViewTransform& sView, ESvgForm eForm) {
    SViewTransform cView = sView;
    TSvgSink cSink(cView, eForm);
    cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cSink, cView, sRedrawReplay);
    if (cPlot.ShowAxes())
        cSink.DrawAxisTriad(MakeAxisTriad(cView, cPlot.AxesInCorner()));
    ReplayNonGLEntities(cPlot.NonGLEntities().Bytes(), cSink);
    return cSink.Document();
}
