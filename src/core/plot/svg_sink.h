// A headless picture of the plot: the entity lists replayed into an SVG document of a view's
// pixel rectangle, for the console front end and the tests, or as vector graphics for paper.
// Points are projected as the overlay projects them (ModelToPixel), so the picture has no
// depth: later records lie on top.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/plot_text.h"
#include "plot/view_transform.h"

#include <cstdint>
#include <string>
#include <vector>

class TGLPlot;

enum class ESvgForm {
    Picture, // as the window shows it: texts in a font, one element per primitive
    // For paper and drawing programs: texts as strokes of the stroke font, the segments that
    // join with the same stroke one polyline without its repeated points, and the document as
    // large as the view's page in millimetres.
    Vector,
};

class TSvgSink : public TGLEntitySink, public TNonGLEntitySink {
public:
    // Projects through its own copy of the view, so the caller's last mapped point stays.
    explicit TSvgSink(const SViewTransform& sView, ESvgForm eForm = ESvgForm::Picture);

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
    std::string Document();

private:
    struct SColour {
        double dRed = 0;
        double dGreen = 0;
        double dBlue = 0;
        double dAlpha = 1;
        bool operator==(const SColour&) const = default;
    };
    struct SVertex {
        SPixel sPixel;
        SColour sColour;
    };

    // What a line is drawn with, to tell whether the next segment continues a polyline.
    struct SStroke {
        SColour sColour;
        double dLineWidth = 1;
        std::string sDashArray;
    };

    void EmitLines();
    // Vector form: the segment appended to the open polyline when it starts at its end with
    // the same stroke, else begins a new one. Points that add nothing on the grid are left out.
    void JoinSegment(const SPixel& sFrom, const SPixel& sTo, const SColour& sSegmentColour);
    void ExtendPolyline(const SPixel& sTo);
    void ClosePolyline();
    void EmitStrokeText(const SPixel& sAt, double dSize, double dAngle, const SColour& sTextColour,
                        const std::string& sText);
    void EmitPoint(const SPixel& sPixel, const SColour& sColour);
    void EmitTriangle(const SVertex& sA, const SVertex& sB, const SVertex& sC);
    SStroke StrokeOf(const SColour& sLineColour) const;
    static std::string StrokeAttributes(const SStroke& sStroke);
    static std::string FillAttributes(const SColour& sFill);

    SViewTransform cView;
    ESvgForm eForm;
    std::string sBody;
    // The polyline being joined: the points kept so far, its stroke, the last point kept, the
    // end so far and the points left out between the two.
    bool bOpen = false;
    std::string sOpenPoints;
    SStroke sOpenStroke;
    SPixel sOpenKept;
    SPixel sOpenEnd;
    std::vector<SPixel> cOpenLeftOut;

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

// The plot as the window shows it from sView (its own when not given): the GL entity list as a
// regeneration draws it, the axis triad when shown, then the texts.
std::string RenderPlotSvg(const TGLPlot& cPlot);
std::string RenderPlotSvg(const TGLPlot& cPlot, const SViewTransform& sView, ESvgForm eForm);
