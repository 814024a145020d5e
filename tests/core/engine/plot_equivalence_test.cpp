// What the plot of a checked program gives its readers, held against digests taken from the
// plot as it was first written (records kept as their plain bytes): the plot file byte for
// byte, the SVG, every call a regeneration, a display list and a source line's highlight make
// on a sink, with the bits of every number. A change to how the plot keeps its records must
// leave all of them as they were.
//
// VARNET_WRITE_PLOT_DIGESTS=FILE writes the digests of the present code into FILE instead.
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/gl_plot.h"
#include "plot/plot_file.h"
#include "plot/svg_sink.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string sDigestFile = VARNET_FIXTURES "/engine/plot_digests.txt";

// FNV-1a over everything fed to it.
class TDigest {
public:
    void Bytes(const void* pData, std::size_t iCount) {
        const auto* p = static_cast<const std::uint8_t*>(pData);
        for (std::size_t i = 0; i < iCount; ++i)
            iHash = (iHash ^ p[i]) * 0x100000001b3ULL;
    }
    void Number(double dValue) { Word(std::bit_cast<std::uint64_t>(dValue)); }
    void Word(std::uint64_t iValue) { Bytes(&iValue, sizeof iValue); }
    std::string Hex() const {
        char aText[17];
        std::snprintf(aText, sizeof aText, "%016llx", static_cast<unsigned long long>(iHash));
        return aText;
    }

private:
    std::uint64_t iHash = 0xcbf29ce484222325ULL;
};

// Every call with the bits of its arguments, and how many segments and vertices came.
class TDigestSink final : public TGLEntitySink {
public:
    TDigest cDigest;

    void BeginPrimitive(EPrimitive ePrimitive) override {
        Call(1, static_cast<std::uint64_t>(ePrimitive));
    }
    void SetNormal(const GGLVertex& sNormal) override { Point(2, sNormal); }
    void AddVertex(const GGLVertex& sVertex) override { Point(3, sVertex); }
    void EndPrimitive() override { Call(4, 0); }
    void AddLine(const GGLVertex& sFrom, const GGLVertex& sTo) override {
        Point(5, sFrom);
        Point(5, sTo);
    }
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override {
        Call(6, 0);
        for (const double d : {dRed, dGreen, dBlue, dAlpha})
            cDigest.Number(d);
    }
    void SetLineWidth(double dPixels) override { Value(7, dPixels); }
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override {
        Call(8, static_cast<std::uint64_t>(iFactor) << 16 | iPattern);
    }
    void DisableLineStipple() override { Call(9, 0); }
    void SetPointSize(double dPixels) override { Value(10, dPixels); }
    void SetSmoothShading(bool bSmooth) override { Call(11, bSmooth); }
    void SetCulling(bool bOn) override { Call(12, bOn); }
    void SetFrontFace(bool bCounterClockwise) override { Call(13, bCounterClockwise); }
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override {
        Call(14, static_cast<std::uint64_t>(eFace) << 8 | static_cast<std::uint64_t>(eMode));
    }

private:
    void Call(std::uint64_t iKind, std::uint64_t iValue) {
        cDigest.Word(iKind);
        cDigest.Word(iValue);
    }
    void Value(std::uint64_t iKind, double dValue) {
        cDigest.Word(iKind);
        cDigest.Number(dValue);
    }
    void Point(std::uint64_t iKind, const GGLVertex& sPoint) {
        cDigest.Word(iKind);
        cDigest.Number(sPoint.x);
        cDigest.Number(sPoint.y);
        cDigest.Number(sPoint.z);
    }
};

using TDigests = std::map<std::string, std::string>;

TDigests ReadDigests() {
    TDigests cDigests;
    std::ifstream cIn(sDigestFile);
    std::string sName, sHex;
    while (cIn >> sName >> sHex)
        cDigests[sName] = sHex;
    return cDigests;
}

// The program checked with its plot and labels, as the check window does.
void CheckWithPlot(TGLPlot& cPlot, const std::string& sPath, const SCheckOptions& sOptions) {
    bool bOpened = false;
    TSequFile cSource(sPath, bOpened);
    ASSERT_TRUE(bOpened) << sPath;
    TCountingMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    CheckProgram(cEngine, cSource, sOptions);
}

// The digests of what each reader of the plot gets, under names beginning with sName.
void DigestPlot(TGLPlot& cPlot, const std::string& sName, TDigests& cDigests) {
    {
        TDigestSink cSink;
        for (int iList = 1; iList <= cPlot.DisplayListCount(); ++iList)
            cPlot.ReplayDisplayList(iList, cSink);
        cDigests[sName + ".lists"] = cSink.cDigest.Hex();
    }
    {
        // Each line's highlight: the stretches from each of its marks to the next.
        TDigestSink cSink;
        const std::vector<SSourceLineMark>& cMarks = cPlot.SourceLineMarks();
        SViewTransform sView = cPlot.View();
        for (std::size_t i = 0; i < cMarks.size(); i += 7) {
            const std::int64_t iEnd =
                i + 1 < cMarks.size() ? cMarks[i + 1].iOffset : cPlot.GLEntities().Size();
            cSink.cDigest.Word(static_cast<std::uint64_t>(cMarks[i].iLine));
            cSink.cDigest.Word(static_cast<std::uint64_t>(cMarks[i].iOffset));
            cSink.cDigest.Word(
                static_cast<std::uint64_t>(cPlot.SourceLineAt(cMarks[i].iOffset + 1)));
            cPlot.ReplayRecords(cMarks[i].iOffset, iEnd, cSink, sView, sAppendReplay);
        }
        cDigests[sName + ".highlight"] = cSink.cDigest.Hex();
    }
    {
        TDigestSink cSink;
        cPlot.GLRegen(cSink);
        cDigests[sName + ".regen"] = cSink.cDigest.Hex();
    }
    cPlot.View().FitExtents();
    {
        TMemoryStream cFile;
        WritePlotFile(cPlot, cFile);
        TDigest cDigest;
        cDigest.Bytes(cFile.Bytes().data(), cFile.Bytes().size());
        cDigests[sName + ".gtk"] = cDigest.Hex();
    }
    for (const auto& [sForm, eForm] :
         {std::pair{".svg", ESvgForm::Picture}, std::pair{".vector-svg", ESvgForm::Vector}}) {
        const std::string sSvg = RenderPlotSvg(cPlot, cPlot.View(), eForm);
        TDigest cDigest;
        cDigest.Bytes(sSvg.data(), sSvg.size());
        cDigests[sName + sForm] = cDigest.Hex();
    }
}

void ExpectDigests(const TDigests& cFound) {
    if (const char* pOut = std::getenv("VARNET_WRITE_PLOT_DIGESTS")) {
        std::ofstream cOut(pOut, std::ios::app);
        for (const auto& [sName, sHex] : cFound)
            cOut << sName << ' ' << sHex << '\n';
        return;
    }
    const TDigests cWanted = ReadDigests();
    for (const auto& [sName, sHex] : cFound) {
        const auto it = cWanted.find(sName);
        ASSERT_NE(it, cWanted.end()) << sName << " has no digest in " << sDigestFile;
        EXPECT_EQ(sHex, it->second) << sName;
    }
}

TEST(PlotEquivalence, FixturesGiveTheirReadersWhatTheyGotBefore) {
    struct SCase {
        const char* sFile;
        bool bLabels;
        int iBAxisOrientation;
    };
    const SCase aCases[] = {
        {"check/meldas_job.nc", true, 0},    {"check/meldas_cycles.nc", true, 0},
        {"check/meldas_lines.nc", false, 0}, {"check/mc_lines.nc", true, 0},
        {"cli/rotary.nc", true, 1},          {"step/states.nc", true, 0},
        {"gen/bracket.meldas.nc", true, 0},
    };
    TDigests cFound;
    for (const SCase& sCase : aCases) {
        TGLPlot cPlot;
        SCheckOptions sOptions;
        sOptions.bPlot = true;
        sOptions.bLabels = sCase.bLabels;
        sOptions.bRotaryMovesAllowed = true;
        if (sCase.iBAxisOrientation != 0) {
            BAxisSettings sBAxis;
            sBAxis.iOrientation = sCase.iBAxisOrientation;
            sBAxis.dOriginCoord1 = 5;
            sBAxis.dOriginCoord2 = -20;
            sOptions.sBAxis = sBAxis;
        }
        CheckWithPlot(cPlot, std::string(VARNET_FIXTURES "/") + sCase.sFile, sOptions);
        DigestPlot(cPlot, sCase.sFile, cFound);
    }
    ExpectDigests(cFound);
}

// The benchmark's kind of program: long runs of chords, helices, full circles and rapids.
TEST(PlotEquivalence, AGeneratedProgramGivesItsReadersWhatItGaveBefore) {
    const TScratchFolder cFolder("plot_equivalence");
    const SProgramRun sRun = RunProgram({VARNET_GENERATE_BIN, "30000", "7"}, cFolder.Folder());
    ASSERT_EQ(sRun.iExit, 0);
    cFolder.WriteFile("surfacing.nc", sRun.sOut);
    TGLPlot cPlot;
    SCheckOptions sOptions;
    sOptions.bPlot = true;
    sOptions.bLabels = true;
    sOptions.bCheckDangerousRapids = true;
    CheckWithPlot(cPlot, cFolder.PathOf("surfacing.nc"), sOptions);
    TDigests cFound;
    DigestPlot(cPlot, "surfacing-30000", cFound);
    ExpectDigests(cFound);
}

} // namespace
