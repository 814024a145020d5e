#include "svg_sink.h"

#include "plot/gl_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

TSvgSink::TSvgSink(const SViewTransform& sView) : cView(sView) {}

void TSvgSink::BeginPrimitive(EPrimitive eNewPrimitive) {
    ePrimitive = eNewPrimitive;
    cVertices.clear();
}

void TSvgSink::AddVertex(const GGLVertex& sVertex) {
    cVertices.push_back({cView.ModelToPixel(sVertex, false), sColour});
}

void TSvgSink::EndPrimitive() {
    switch (ePrimitive) {
    case EPrimitive::Lines:
        EmitLines();
        break;
    case EPrimitive::LineStrip:
        if (cVertices.size() >= 2) {
            sBody += "<polyline points=\"";
            for (std::size_t i = 0; i < cVertices.size(); ++i)
                sBody += (i ? " " : "") + Point(cVertices[i].sPixel);
            sBody += "\" fill=\"none\"" + StrokeAttributes(cVertices.back().sColour) + "/>\n";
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
    const SPixel sAt = cView.ModelToPixel(sText.sPosition, false);
    const int iHeight = cView.PageLengthToPixelsY(sText.dHeight * cView.ZoomFactor());
    sBody +=
        TextElement(sAt, iHeight) + " fill=\"" + Rgb(sText.dRed, sText.dGreen, sText.dBlue) + "\"";
    if (sText.dAngle != 0)
        sBody += " transform=\"rotate(" + Number(-sText.dAngle) + " " + Point(sAt) + ")\"";
    sBody += ">" + EscapeText(sText.sText) + "</text>\n";
}

void TSvgSink::DrawAxisTriad(const SAxisTriad& sTriad) {
    for (const SAxisLine& sAxis : sTriad.cAxes) {
        sBody += LineElement(sAxis.sFrom, sAxis.sTo) + " stroke=\"black\"/>\n";
        sBody += TextElement(sAxis.sLetterTopLeft, sTriad.iFontHeight) +
                 " dominant-baseline=\"text-before-edge\">" + sAxis.sLetter + "</text>\n";
    }
}

std::string TSvgSink::Document() const {
    const SPixelRect& sRect = cView.sPixelRect;
    const std::string sWidth = std::to_string(sRect.iRight - sRect.iLeft + 1);
    const std::string sHeight = std::to_string(sRect.iBottom - sRect.iTop + 1);
    const std::string sOrigin = std::to_string(sRect.iLeft) + " " + std::to_string(sRect.iTop);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + sWidth + "\" height=\"" +
           sHeight + "\" viewBox=\"" + sOrigin + " " + sWidth + " " + sHeight +
           "\" shape-rendering=\"crispEdges\">\n<rect x=\"" + std::to_string(sRect.iLeft) +
           "\" y=\"" + std::to_string(sRect.iTop) + "\" width=\"" + sWidth + "\" height=\"" +
           sHeight + "\" fill=\"white\"/>\n" + sBody + "</svg>\n";
}

void TSvgSink::EmitLines() {
    for (std::size_t i = 0; i + 1 < cVertices.size(); i += 2) {
        sBody += LineElement(cVertices[i].sPixel, cVertices[i + 1].sPixel) +
                 StrokeAttributes(cVertices[i + 1].sColour) + "/>\n";
    }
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
                 Point(sC.sPixel) + "\" fill=\"none\"" + StrokeAttributes(sFill) + "/>\n";
        break;
    case EPolygonMode::Fill:
        sBody += "<polygon points=\"" + Point(sA.sPixel) + " " + Point(sB.sPixel) + " " +
                 Point(sC.sPixel) + "\"" + FillAttributes(sFill) + "/>\n";
        break;
    }
}

std::string TSvgSink::StrokeAttributes(const SColour& sStroke) const {
    std::string sAttributes = " stroke=\"" + Rgb(sStroke.dRed, sStroke.dGreen, sStroke.dBlue) +
                              "\" stroke-width=\"" + Number(dLineWidth) + "\"";
    if (sStroke.dAlpha < 1)
        sAttributes += " stroke-opacity=\"" + Number(sStroke.dAlpha) + "\"";
    if (!sDashArray.empty())
        sAttributes += " stroke-dasharray=\"" + sDashArray + "\"";
    return sAttributes;
}

std::string TSvgSink::FillAttributes(const SColour& sFill) {
    std::string sAttributes = " fill=\"" + Rgb(sFill.dRed, sFill.dGreen, sFill.dBlue) + "\"";
    if (sFill.dAlpha < 1)
        sAttributes += " fill-opacity=\"" + Number(sFill.dAlpha) + "\"";
    return sAttributes;
}

std::string RenderPlotSvg(const TGLPlot& cPlot) {
    SViewTransform cView = cPlot.View();
    TSvgSink cSink(cView);
    ReplayGLEntities(cPlot.GLEntities().Bytes(), cSink, cView, sRedrawReplay);
    if (cPlot.ShowAxes())
        cSink.DrawAxisTriad(MakeAxisTriad(cView, cPlot.AxesInCorner()));
    ReplayNonGLEntities(cPlot.NonGLEntities().Bytes(), cSink);
    return cSink.Document();
}
