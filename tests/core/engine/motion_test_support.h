// Helpers of the motion and cycle tests: a machine set up the way programs set it up, commands
// on lines of their own, and the lines a plot was drawn with.
#pragma once

#include "engine_test_rig.h"

#include "../plot/plot_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using TLines = std::vector<std::string>;

inline std::string Warning(int iLine, const std::string& sText) {
    return "Warning for line " + std::to_string(iLine) + ": " + sText;
}
inline std::string Error(int iLine, const std::string& sText) {
    return "   Error in line " + std::to_string(iLine) + ": " + sText;
}

// Runs the commands on a line of their own.
template <class FCommands>
void OnOwnLine(TACheckAndOutput& cEngine, int& iLine, FCommands fnCommands) {
    cEngine.NewLine(iLine);
    fnCommands();
    cEngine.EndLine(iLine);
}

// Positioning, origin 0, 0, 0, 0 and compensation, as every program sets them up first.
inline void SetUpMachine(TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
    OnOwnLine(cEngine, iLine, [&] { cEngine.AddAbsolute(iLine); });
    OnOwnLine(cEngine, iLine, [&] { cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors); });
    if (cEngine.ControllerType() == kMarkCentury)
        return;
    OnOwnLine(cEngine, iLine,
              [&] { cEngine.CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrors); });
    OnOwnLine(cEngine, iLine, [&] { cEngine.CancelLengthComp(iLine, iErrors); });
}

// Brings a fresh engine to a known set-up at the origin with the XY plane and the spindle on,
// so that the checks before the first moves find nothing; what it wrote is skipped.
inline void Prepare(TEngineRig& cRig) {
    TACheckAndOutput& cEngine = cRig.cEngine;
    int iErrors = 0;
    int iLine = 0;
    SetUpMachine(cEngine, cRig.Blank(), iLine, iErrors);
    OnOwnLine(cEngine, iLine, [&] { cEngine.AddXYPlane(iLine, iErrors); });
    OnOwnLine(cEngine, iLine, [&] {
        if (cEngine.ControllerType() == kMeldas)
            cEngine.AddSpindleSpeed(1000, iLine);
        cEngine.AddSpindleOn(1, iLine);
    });
    EXPECT_EQ(iErrors, 0);
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
    cRig.SkipWritten();
}

// One case: commands on a fresh engine, prepared or not, and what it wrote and reported.
using TCommands =
    std::function<void(TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors)>;

struct SEngineCase {
    const char* pName;
    int iType;
    bool bPrepared;
    TCommands fnCommands;
    const char* pOutput;
    TLines cMessages;
    int iErrorCount = 0;
};

inline void RunEngineCases(std::initializer_list<SEngineCase> cCases) {
    for (const SEngineCase& sCase : cCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(sCase.iType);
        if (sCase.bPrepared)
            Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        sCase.fnCommands(cRig.cEngine, cRig.Blank(), iLine, iErrors);
        EXPECT_EQ(cRig.TakeOutput(), sCase.pOutput);
        EXPECT_EQ(cRig.TakeMessages(), sCase.cMessages);
        EXPECT_EQ(iErrors, sCase.iErrorCount);
    }
}

// Lines of the plot with the colour they were drawn in.
struct SDrawnLine {
    SColourRGB sColour;
    GGLVertex sFrom;
    GGLVertex sTo;
};

inline bool DrawnIn(const SDrawnLine& sLine, int iColour) {
    const SColourRGB sExpected = ColourOfIndex(iColour);
    return sLine.sColour.dRed == sExpected.dRed && sLine.sColour.dGreen == sExpected.dGreen &&
           sLine.sColour.dBlue == sExpected.dBlue;
}

class TColouredLineSink : public TRecordingSink {
public:
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override {
        TRecordingSink::SetColour(dRed, dGreen, dBlue, dAlpha);
        sColour = {dRed, dGreen, dBlue};
    }
    void BeginPrimitive(EPrimitive ePrimitive) override {
        TRecordingSink::BeginPrimitive(ePrimitive);
        cColours.push_back(sColour);
    }

    std::vector<SColourRGB> cColours;

private:
    SColourRGB sColour;
};

inline std::vector<SDrawnLine> DrawnLines(const TGLPlot& cPlot) {
    SViewTransform cView = cPlot.View();
    TColouredLineSink cSink;
    ReplayGLEntities(cPlot.GLEntities().Bytes(), cSink, cView, sAppendReplay);
    std::vector<SDrawnLine> cLines;
    for (std::size_t i = 0; i < cSink.cPrimitives.size(); ++i) {
        const auto& cVertices = cSink.cPrimitives[i].cVertices;
        for (std::size_t iVertex = 1; iVertex < cVertices.size(); ++iVertex)
            cLines.push_back({cSink.cColours[i], cVertices[iVertex - 1], cVertices[iVertex]});
    }
    return cLines;
}

// Plotted points carry the single-precision 0.001 of the plot.
constexpr double kPlotMm = double(0.001f) * 1000;

inline void ExpectPoint(const GGLVertex& sPoint, double dX, double dY, double dZ) {
    EXPECT_NEAR(sPoint.x, dX, 1e-6);
    EXPECT_NEAR(sPoint.y, dY, 1e-6);
    EXPECT_NEAR(sPoint.z, dZ, 1e-6);
}

// A rig that plots without labels, prepared at the origin.
class TPlotRig : public TEngineRig {
public:
    explicit TPlotRig(const BAxisSettings& sAxis = {}) : TEngineRig(kMeldas, true) {
        cEngine.BeginOutput(true, true, false, true, cEngine.BlankValue(), &cOutput);
        cEngine.SetBAxisSettings(sAxis);
        Prepare(*this);
        cPlot.GLClear();
    }
    int iLine = 0;
    int iErrors = 0;
};
