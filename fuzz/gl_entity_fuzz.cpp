// The two entity lists of a plot on arbitrary bytes, replayed as a plot file that replaces them
// would be: by the decoder alone with each set of replay options, and through the plot's own
// regeneration, display-list replay, SVG picture and vector graphics. The sink calls must come in
// the order a renderer relies on, and no record may be read past the end of its list.
//
// Input: one option byte (bits 0-1: replay options; bit 2: the SVG sink; bit 3: Cancel at an
// unknown code; bit 4: through the plot; bit 5: with the plot also as vector graphics), four bytes
// with the length of the GL list, the GL list, then the Non-GL list.
#include "fuzz_support.h"

#include "plot/gl_entity_decoder.h"
#include "plot/gl_plot.h"
#include "plot/plot_export.h"
#include "plot/svg_sink.h"
#include "plot/view_transform.h"

#include <span>

namespace {

// Vertices and normals only inside a primitive, primitives never nested.
class TCheckingSink final : public TGLEntitySink, public TNonGLEntitySink {
public:
    explicit TCheckingSink(std::size_t iBytes) : iMaxVertices(iBytes / 24) {}
    ~TCheckingSink() override { FUZZ_EXPECT(!bInPrimitive); }

    void BeginPrimitive(EPrimitive) override {
        FUZZ_EXPECT(!bInPrimitive);
        bInPrimitive = true;
    }
    void SetNormal(const GGLVertex&) override { FUZZ_EXPECT(bInPrimitive); }
    void AddVertex(const GGLVertex&) override {
        FUZZ_EXPECT(bInPrimitive);
        FUZZ_EXPECT(++iVertices <= iMaxVertices);
    }
    void EndPrimitive() override {
        FUZZ_EXPECT(bInPrimitive);
        bInPrimitive = false;
    }
    void SetColour(double, double, double, double) override {}
    void SetLineWidth(double dPixels) override { FUZZ_EXPECT(dPixels >= 1); }
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override {
        FUZZ_EXPECT(iFactor >= 1 && iPattern != 0);
    }
    void DisableLineStipple() override {}
    void SetPointSize(double dPixels) override { FUZZ_EXPECT(!(dPixels < 0)); }
    void SetSmoothShading(bool) override {}
    void SetCulling(bool) override {}
    void SetFrontFace(bool) override {}
    void SetPolygonMode(EPolygonFace, EPolygonMode) override {}
    void DrawText(const STextEntity&) override {}

private:
    std::size_t iMaxVertices;
    std::size_t iVertices = 0;
    bool bInPrimitive = false;
};

constexpr SReplayOptions aReplayOptions[] = {
    sRegenReplay, sRedrawReplay, sAppendReplay, {false, true, 7}};

std::span<const std::uint8_t> Bytes(std::string_view sBytes) {
    return {reinterpret_cast<const std::uint8_t*>(sBytes.data()), sBytes.size()};
}

void ReplayDirectly(std::uint8_t iOptions, std::string_view sGL, std::string_view sNonGL) {
    SViewTransform cView;
    const SReplayOptions& sOptions = aReplayOptions[iOptions & 3];
    if (iOptions & 4) {
        TSvgSink cSink(cView);
        ReplayGLEntities(Bytes(sGL), cSink, cView, sOptions);
        ReplayNonGLEntities(Bytes(sNonGL), cSink);
        cSink.Document();
        return;
    }
    TCheckingSink cSink(sGL.size());
    ReplayGLEntities(Bytes(sGL), cSink, cView, sOptions);
    ReplayNonGLEntities(Bytes(sNonGL), cSink);
}

// As a plot file puts its lists in place: emptied, filled, regenerated, then redrawn.
void ReplayThroughPlot(std::uint8_t iOptions, std::string_view sGL, std::string_view sNonGL) {
    TGLPlot cPlot;
    cPlot.EmptyEntityLists();
    cPlot.GLEntities().WriteBuffer(sGL.data(), static_cast<std::int64_t>(sGL.size()));
    cPlot.NonGLEntities().WriteBuffer(sNonGL.data(), static_cast<std::int64_t>(sNonGL.size()));
    {
        TCheckingSink cSink(sGL.size());
        cPlot.GLRegen(cSink);
        cPlot.ReplayNonGLEntities(cSink);
    }
    for (int iList = 1; iList <= cPlot.DisplayListCount(); ++iList) {
        const auto [iBegin, iEnd] = cPlot.DisplayListRange(iList);
        TCheckingSink cSink(static_cast<std::size_t>(iEnd - iBegin));
        cPlot.ReplayDisplayList(iList, cSink);
    }
    cPlot.View().FitExtents();
    if (iOptions & 4)
        RenderPlotSvg(cPlot);
    // The vector form joins, thins and strokes what the picture writes element by element.
    if (iOptions & 32)
        RenderPlotVector(cPlot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    TSilentPlatform& cPlatform = InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    const std::uint32_t iGLLength = cInput.Uint32();
    const std::string_view sGL = cInput.Take(iGLLength);
    const std::string_view sNonGL = cInput.Rest();
    cPlatform.bCancel = (iOptions & 8) != 0;
    if (iOptions & 16)
        ReplayThroughPlot(iOptions, sGL, sNonGL);
    else
        ReplayDirectly(iOptions, sGL, sNonGL);
    return 0;
}
