// A headless picture of the plot: the entity lists replayed into an SVG document of a view's
// pixel rectangle, for the console front end and the tests. Points are projected as the overlay
// projects them (ModelToPixel), so the picture has no depth: later records lie on top.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/plot_text.h"
#include "plot/view_transform.h"

#include <cstdint>
#include <string>
#include <vector>

class TGLPlot;

class TSvgSink : public TGLEntitySink, public TNonGLEntitySink {
public:
    // Projects through its own copy of the view, so the caller's last mapped point stays.
    explicit TSvgSink(const SViewTransform& sView);

    void BeginPrimitive(EPrimitive ePrimitive) override;
    void SetNormal(const GGLVertex&) override {}
    void AddVertex(const GGLVertex& sVertex) override;
    void EndPrimitive() override;
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override;
    void SetLineWidth(double dPixels) override { dLineWidth = dPixels; }
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override;
    void DisableLineStipple() override { sDashArray.clear(); }
    void SetPointSize(double dPixels) override { dPointSize = dPixels; }
    void SetSmoothShading(bool bSmooth) override { bSmoothShading = bSmooth; }
    void SetCulling(bool bOn) override { bCulling = bOn; }
    void SetFrontFace(bool bCounterClockwise) override {
        bFrontCounterClockwise = bCounterClockwise;
    }
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override;

    // A "TW" text with its baseline starting at its point.
    void DrawText(const STextEntity& sText) override;
    // The triad in black, as the overlay paints it.
    void DrawAxisTriad(const SAxisTriad& sTriad);

    // The pixel rectangle on white with everything drawn so far.
    std::string Document() const;

private:
    struct SColour {
        double dRed = 0;
        double dGreen = 0;
        double dBlue = 0;
        double dAlpha = 1;
    };
    struct SVertex {
        SPixel sPixel;
        SColour sColour;
    };

    void EmitLines();
    void EmitPoint(const SPixel& sPixel, const SColour& sColour);
    void EmitTriangle(const SVertex& sA, const SVertex& sB, const SVertex& sC);
    std::string StrokeAttributes(const SColour& sStroke) const;
    static std::string FillAttributes(const SColour& sFill);

    SViewTransform cView;
    std::string sBody;

    EPrimitive ePrimitive = EPrimitive::Lines;
    std::vector<SVertex> cVertices;
    SColour sColour;
    double dLineWidth = 1;
    double dPointSize = 1;
    std::string sDashArray; // empty when solid
    bool bSmoothShading = false;
    bool bCulling = false;
    bool bFrontCounterClockwise = true;
    EPolygonMode eFrontMode = EPolygonMode::Fill;
    EPolygonMode eBackMode = EPolygonMode::Fill;
};

// The plot as the window shows it from its own view: the GL entity list as a regeneration
// draws it, the axis triad when shown, then the texts.
std::string RenderPlotSvg(const TGLPlot& cPlot);
