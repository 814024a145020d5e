// Running code into an engine for the engine's and the generators' tests: a machine set up the
// way programs set it up, commands on lines of their own, tables of cases, the lines a plot was
// drawn with, and generated code read back as the moves it makes.
#pragma once

#include "engine/check_loop.h"
#include "engine_test_rig.h"
#include "message_text.h"
#include "plot_test_support.h"
#include "util/line_source.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using TLines = std::vector<std::string>;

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
    cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cSink, cView, sAppendReplay);
    std::vector<SDrawnLine> cLines;
    for (std::size_t i = 0; i < cSink.cPrimitives.size(); ++i) {
        const auto& cVertices = cSink.cPrimitives[i].cVertices;
        for (std::size_t iVertex = 1; iVertex < cVertices.size(); ++iVertex)
            cLines.push_back({cSink.cColours[i], cVertices[iVertex - 1], cVertices[iVertex]});
    }
    return cLines;
}

// A generated program checked again in its own dialect with the plot recorded and dangerous
// rapids looked for: the drawn segments; the check passes and reports nothing but information.
inline std::vector<SDrawnLine> CheckedPath(const std::string& sProgram, int iType) {
    TFakePlatform cPlatform;
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "GENERATED", bOpened);
    TVectorMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cCheck(&cMessages, &cPlot, iType);
    SCheckOptions sOptions;
    sOptions.iInputType = iType;
    sOptions.bPlot = true;
    sOptions.bCheckDangerousRapids = true;
    EXPECT_TRUE(CheckProgram(cCheck, cSource, sOptions));
    for (const std::string& sMessage : cMessages.Lines())
        EXPECT_EQ(sMessage.rfind(" Info", 0), 0u) << sMessage;
    return DrawnLines(cPlot);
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

// ---- Generated code as moves ----

enum class EMoveKind { Rapid, Linear, ArcCW, ArcCCW };

// One move of written code: what the machine would do, read back from the text, so that a test
// states properties of the path instead of copying lines.
struct SMove {
    EMoveKind eKind;
    int iFeed;        // mm/min in effect, kUnset before any F
    SAxisValues cEnd; // program coordinates in thousandths; kUnset for an axis never written
    int iSourceLine;  // line of the written text, counted from 1

    bool operator==(const SMove&) const = default;
};

// What a generator wrote and reported, and the plot it drew.
struct SGenerated {
    std::string sText;
    std::vector<SMove> cMoves;
    TLines cMessages;
    std::vector<SDrawnLine> cDrawn;
};

// A coordinate or feed word's number in thousandths, as the rule set writes it.
inline int WordThousandths(std::string_view sNumber, const SNCRules& cRules) {
    if (!cRules.bFixedDigits)
        return static_cast<int>(
            std::lround(std::strtod(std::string(sNumber).c_str(), nullptr) * 1000));
    const bool bNegative = !sNumber.empty() && sNumber[0] == '-';
    std::string sDigits(sNumber.substr(bNegative ? 1 : 0));
    sDigits.resize(std::max<std::size_t>(sDigits.size(), cRules.iNDigits), '0');
    const int iValue = std::atoi(sDigits.c_str());
    return bNegative ? -iValue : iValue;
}

// The moves of written program text: each line with an axis word moves by the modal motion code;
// origin (G92) and dwell (G04) lines move nothing.
inline std::vector<SMove> MovesOf(const std::string& sText, const SNCRules& cRules) {
    std::vector<SMove> cMoves;
    EMoveKind eModal = EMoveKind::Rapid;
    int iFeed = kUnset;
    SAxisValues cAt{kUnset, kUnset, kUnset, kUnset};
    int iSourceLine = 0;
    std::size_t iStart = 0;
    while (iStart < sText.size()) {
        std::size_t iEnd = sText.find("\r\n", iStart);
        if (iEnd == std::string::npos)
            iEnd = sText.size();
        std::string_view sLine(sText.data() + iStart, iEnd - iStart);
        iStart = iEnd + 2;
        ++iSourceLine;
        if (cRules.cCommentStart != 0)
            sLine = sLine.substr(0, sLine.find(cRules.cCommentStart));
        bool bMoves = false;
        bool bNoMove = false;
        for (std::size_t i = 0; i < sLine.size(); ++i) {
            const char cLetter = sLine[i];
            if (!std::isalpha(static_cast<unsigned char>(cLetter)))
                continue;
            std::size_t iNumberEnd = i + 1;
            while (iNumberEnd < sLine.size() &&
                   (std::isdigit(static_cast<unsigned char>(sLine[iNumberEnd])) ||
                    sLine[iNumberEnd] == '.' || sLine[iNumberEnd] == '-'))
                ++iNumberEnd;
            const std::string_view sNumber = sLine.substr(i + 1, iNumberEnd - i - 1);
            i = iNumberEnd - 1;
            const std::string_view sAxes = "XYZB";
            if (cLetter == 'G') {
                const int iCode = std::atoi(std::string(sNumber).c_str());
                if (iCode >= 0 && iCode <= 3)
                    eModal = static_cast<EMoveKind>(iCode);
                bNoMove = bNoMove || iCode == 92 || iCode == 4;
            } else if (cLetter == 'F') {
                iFeed = WordThousandths(sNumber, cRules) / 1000;
            } else if (const std::size_t iAxis = sAxes.find(cLetter);
                       iAxis != std::string_view::npos) {
                int iValue = WordThousandths(sNumber, cRules);
                if (cLetter == 'Z' && !cRules.bZPositive)
                    iValue = -iValue;
                cAt[iAxis] = iValue;
                bMoves = true;
            }
        }
        if (bMoves && !bNoMove)
            cMoves.push_back({eModal, iFeed, cAt, iSourceLine});
    }
    return cMoves;
}

// Everything written and reported since the rig last gave it, with the moves of that text and
// the plot's lines.
inline SGenerated TakeGenerated(TEngineRig& cRig) {
    SGenerated sRun;
    sRun.sText = cRig.TakeOutput();
    sRun.cMoves = MovesOf(sRun.sText, cRig.cEngine.OutputRules());
    sRun.cMessages = cRig.TakeMessages();
    sRun.cDrawn = DrawnLines(cRig.cPlot);
    return sRun;
}

using TGenerator = std::function<void(TACheckAndOutput& cEngine, int& iLine, int& iErrors)>;

// Runs a generator into a fresh engine of the controller type that plots and writes into memory,
// as the desktop's generator commands set one up.
inline SGenerated RunGenerator(int iType, const TGenerator& fnGenerate) {
    TEngineRig cRig(iType, true);
    int iLine = 0;
    int iErrors = 0;
    fnGenerate(cRig.cEngine, iLine, iErrors);
    return TakeGenerated(cRig);
}
