// Writes the seed corpus of every fuzz target from the test fixtures, in each target's input
// layout: the fixture files as line sources, their lines for the lexer, their programs with
// several sets of check options (each also grown long), records built by the writers, view
// blocks, and the entity lists that checking the programs draws, alone and as plot files;
// template point files. The programs of further folders (the examples) seed the same way.
//
// Usage: seed_corpus FIXTURES-FOLDER CORPUS-FOLDER [PROGRAM-FOLDER...] (one folder per target
// is made inside the corpus folder).
#include "fuzz_support.h"

#include "cam/drilled_holes.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "generators/engraving.h"
#include "generators/header_generator.h"
#include "generators/hpgl_settings.h"
#include "plot/gl_plot.h"
#include "plot/plot_file.h"
#include "plot/view_transform.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/record_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& cPath) {
    std::ifstream cIn(cPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
}

std::string Uint32Bytes(std::uint32_t iValue) {
    std::string sBytes;
    for (int i = 0; i < 4; ++i)
        sBytes += static_cast<char>(iValue >> (8 * i) & 0xFF);
    return sBytes;
}

class TCorpus {
public:
    explicit TCorpus(fs::path cFolder) : cRoot(std::move(cFolder)) {}

    void Add(const std::string& sTarget, const std::string& sInput) {
        const fs::path cFolder = cRoot / sTarget;
        fs::create_directories(cFolder);
        int& iCount = cCounts[sTarget];
        std::ofstream(cFolder / ("seed-" + std::to_string(++iCount)), std::ios::binary) << sInput;
    }

private:
    fs::path cRoot;
    std::map<std::string, int> cCounts;
};

// The dialect a fixture program is written in, told by its name.
int DialectOf(const fs::path& cProgram) {
    return cProgram.filename().string().starts_with("mc_") ? kMarkCentury : kMeldas;
}

// The plot that checking the program draws, with labels and the rotary axis shown.
void DrawProgram(TGLPlot& cPlot, const std::string& sProgram, int iDialect) {
    TMemoryStream cText(sProgram);
    bool bOk = false;
    TSequStream cSource(cText, "seed.nc", bOk);
    TCheckedMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, &cPlot, iDialect);
    SCheckOptions sOptions;
    sOptions.iInputType = iDialect;
    sOptions.bPlot = true;
    sOptions.bLabels = true;
    sOptions.bRotaryMovesAllowed = true;
    BAxisSettings sAxis;
    sAxis.iOrientation = 1;
    sOptions.sBAxis = sAxis;
    CheckProgram(cEngine, cSource, sOptions);
}

// Every drawing operation of the plot once.
void DrawEveryOperation(TGLPlot& cPlot) {
    cPlot.GLColour(3);
    cPlot.GLMove(0, 0, 0);
    cPlot.GLDraw(10, 0, 0);
    cPlot.GLDrawRel(0, 10, 5);
    for (int iStyle = 0; iStyle <= 4; ++iStyle) {
        cPlot.GLLineStyle(iStyle);
        cPlot.GLLine(0, iStyle, 0, 20, iStyle, 0);
    }
    for (int iPlane = 0; iPlane <= 3; ++iPlane)
        cPlot.GLArc(5 + iPlane, 5, 0, 7, iPlane, iPlane % 2 == 0);
    for (int iType = 0; iType <= 8; ++iType)
        cPlot.GLMarker(iType, 2, 0, 1.5, iType);
    cPlot.GLText(0, 1, 1, 0, 30, 4, "Seed 123");
    cPlot.GLText(3, 0, 0, 0, 0, 2, "Z");
    cPlot.GLAxes(true, false);
}

void AddPlotSeeds(TCorpus& cCorpus, TGLPlot& cPlot) {
    const std::string sGL = cPlot.GLEntities().Text();
    const std::string sNonGL = cPlot.NonGLEntities().Text();
    for (const char cOptions : {'\x00', '\x06', '\x14', '\x19'})
        cCorpus.Add("gl_entity", std::string(1, cOptions) +
                                     Uint32Bytes(static_cast<std::uint32_t>(sGL.size())) + sGL +
                                     sNonGL);
    TMemoryStream cFile;
    WritePlotFile(cPlot, cFile);
    for (const char cOptions : {'\x00', '\x01'})
        cCorpus.Add("plot_file", std::string(1, cOptions) + cFile.Text());
}

// Long seeds come close to the check target's max_len (fuzz/run_fuzz.sh), so that the fuzzer
// starts from long programs as well as short ones.
constexpr std::size_t kLongSeedBytes = 16000;

// The program with the lines between its first and its last two repeated until it is about
// kLongSeedBytes long.
std::string LongProgram(const std::string& sProgram) {
    std::vector<std::string> cLines;
    std::size_t iStart = 0;
    for (std::size_t iEnd = sProgram.find('\n'); iEnd != std::string::npos;
         iEnd = sProgram.find('\n', iStart)) {
        cLines.push_back(sProgram.substr(iStart, iEnd + 1 - iStart));
        iStart = iEnd + 1;
    }
    if (iStart < sProgram.size())
        cLines.push_back(sProgram.substr(iStart));
    if (cLines.size() < 4)
        return {};
    const std::string sBody = std::accumulate(cLines.begin() + 1, cLines.end() - 2, std::string());
    std::string sLong = cLines.front();
    while (sLong.size() + sBody.size() < kLongSeedBytes)
        sLong += sBody;
    return sLong + cLines[cLines.size() - 2] + cLines.back();
}

void AddProgramSeeds(TCorpus& cCorpus, const fs::path& cProgram) {
    const std::string sProgram = ReadBytes(cProgram);
    const int iDialect = DialectOf(cProgram);
    const char cInput = static_cast<char>(iDialect);
    const char cOther = static_cast<char>(iDialect == kMeldas ? 2 : 0);
    // Plain; converted to the other dialect with drawing and report; rotary and plotted.
    for (const std::string& sOptions :
         {std::string{cInput, '\x02'}, std::string{static_cast<char>(cInput | cOther | 28), 0},
          std::string{static_cast<char>(cInput | 0xE0), '\x13'}}) {
        cCorpus.Add("check", sOptions + sProgram);
        if (const std::string sLong = LongProgram(sProgram); !sLong.empty())
            cCorpus.Add("check", sOptions + sLong);
    }
    // Snapshots every line, and every sixteen.
    for (const char cInterval : {'\x00', '\xF0'})
        cCorpus.Add("step", std::string(1, static_cast<char>(iDialect | cInterval)) + sProgram);
    // Turned and mirrored with the preview; scaled and moved into the other dialect.
    cCorpus.Add("transform", std::string{static_cast<char>(iDialect | 0x44), '\x03'} + sProgram);
    cCorpus.Add("transform",
                std::string{static_cast<char>(iDialect | cOther | 0x20), '\x19'} + sProgram);

    std::set<std::string> cLines;
    TMemoryStream cText(sProgram);
    bool bOk = false;
    TSequStream cSource(cText, cProgram.string(), bOk);
    while (!cSource.EndOfData()) {
        bool bEnd = false;
        cLines.insert(cSource.ReadLine(bEnd));
    }
    for (const std::string& sLine : cLines)
        cCorpus.Add("nc_lexer", std::string(1, '\0') + sLine);

    TGLPlot cPlot;
    DrawProgram(cPlot, sProgram, iDialect);
    AddPlotSeeds(cCorpus, cPlot);
}

void AddRecordSeeds(TCorpus& cCorpus, const std::vector<std::string>& cFixtures) {
    // One field of each kind, in the order the script below reads them.
    TMemoryStream cRecords;
    WriteStreamString(cRecords, "NC Entity Manager Version 002");
    WriteStreamStringList(cRecords, {"G00 X1.", "M30", ""});
    WriteStreamElementList<double>(cRecords, {1.5, -2.25, 1e300});
    TMemoryStream cEmbedded("embedded bytes");
    CopyInStream(cEmbedded, cRecords);
    WriteInt32(cRecords, -7);
    WriteInt64(cRecords, 1234567890123LL);
    WriteDouble(cRecords, 0.001);
    WriteFlag(cRecords, true);
    const std::uint32_t iEveryField =
        0x98764210; // string, list, elements, block, 32, 64, double, flag
    cCorpus.Add("record_io", Uint32Bytes(iEveryField) + cRecords.Text());
    cCorpus.Add("record_io", Uint32Bytes(0xBA53BA01) + cRecords.Text());
    for (const std::string& sFixture : cFixtures)
        cCorpus.Add("record_io", Uint32Bytes(0x40310B20) + sFixture);
}

// The two option bytes of the record target, the low one first.
std::string CAMOptions(int iOptions) {
    return {static_cast<char>(iOptions & 0xFF), static_cast<char>(iOptions >> 8)};
}

// A hole array of two first holes in 2 x 3 and six holes on a pitch circle, and the array's
// older layout without a count.
void AddDrilledHoleSeeds(TCorpus& cCorpus) {
    TCAMHoleDrilled cArray;
    cArray.cFirstX = {0, 100};
    cArray.cFirstY = {0, 0};
    cArray.iRows = 2;
    cArray.dRowSpacing = 20;
    cArray.iColumns = 3;
    cArray.dColumnSpacing = 10;
    cArray.dZ2 = -5;
    cArray.dStepDown = 2;
    cArray.dDrillDiameter = 6;
    cArray.dTipAngle = 118;
    cArray.dZTraverse = 20;
    cArray.iSpindleSpeed = 1000;
    cArray.iDownFeed = 100;
    TMemoryStream cArrayRecord;
    cArray.WriteToStream(cArrayRecord);
    TMemoryStream cVersion0;
    WriteInt32(cVersion0, 0);
    WriteStreamString(cVersion0, "Old");
    for (const double dValue : {5.0, 5.0, 0.0, -3.0, 0.0, 0.0})
        WriteDouble(cVersion0, dValue);
    WriteInt32(cVersion0, 1);
    WriteInt32(cVersion0, 1);
    for (const double dValue : {1.0, 3.0, 118.0, 10.0})
        WriteDouble(cVersion0, dValue);
    for (const std::int32_t iValue : {0, 800, 60})
        WriteInt32(cVersion0, iValue);
    TCAMHoleDrilledPCD cPCD;
    cPCD.dXC = 10;
    cPCD.dPCD = 40;
    cPCD.iNumberOfHoles = 6;
    cPCD.dStartAngle = 15;
    cPCD.dZ2 = -4;
    cPCD.dStepDown = 1.5;
    cPCD.dDrillDiameter = 5;
    TMemoryStream cPCDRecord;
    cPCD.WriteToStream(cPCDRecord);
    for (const int iOptions : {0, 2, 4}) {
        cCorpus.Add("cam_record", CAMOptions(iOptions | 128) + cArrayRecord.Text());
        cCorpus.Add("cam_record", CAMOptions(iOptions | 128) + cVersion0.Text());
        cCorpus.Add("cam_record", CAMOptions(iOptions | 256) + cPCDRecord.Text());
    }
    cCorpus.Add("hole_list", "N,Name,X,Y\r\n1,A,12.5,30.0\r\n2,B, -4 , 7.25\r\n3,C,8\r\n\r\n");
    cCorpus.Add("hole_list", std::string("heading\n1,A,1,2\n2,,\x01\x00,3\n", 24));
}

// Two lines of lettering, the second turned and centred with a Greek escape, as a settings file
// and as an entity record; and a record whose line count claims more than it holds.
void AddEngravingSeeds(TCorpus& cCorpus) {
    TCAMEngraving cEngraving;
    cEngraving.EntityName = "Plate";
    cEngraving.AddLine();
    cEngraving.Line(1).Text = "Varnet";
    cEngraving.AddLine();
    cEngraving.Line(2).Text = "20$U2$N6 $Gab";
    cEngraving.Line(2).Angle = 30;
    cEngraving.Line(2).Justification = kJustifyCentred;
    TMemoryStream cFile;
    cEngraving.WriteLines(cFile, false);
    cCorpus.Add("engrave_file", cFile.Text());
    TMemoryStream cRecord;
    cEngraving.WriteToStream(cRecord);
    std::string sShort = cRecord.Text();
    sShort.resize(sShort.size() - 40);
    for (const int iOptions : {0x800, 0x802, 0x804}) {
        cCorpus.Add("cam_record", CAMOptions(iOptions) + cRecord.Text());
        cCorpus.Add("cam_record", CAMOptions(iOptions) + sShort);
    }
}

// Tool change records of both versions, a pocket and a speed and feed record (each in both
// dialects, checked and not) and header records.
void AddCAMRecordSeeds(TCorpus& cCorpus) {
    TCAMToolChange cToolChange;
    cToolChange.iToolNumber = 4;
    cToolChange.iDiamComp = TCAMToolChange::kCompLeft;
    cToolChange.iDiamCompRegister = 12;
    cToolChange.bLengthCompOn = true;
    cToolChange.iLengthCompRegister = 5;
    TMemoryStream cVersion1;
    cToolChange.WriteToStream(cVersion1);
    // Version 0 has no move feed.
    TMemoryStream cVersion0;
    WriteInt32(cVersion0, 0);
    WriteStreamString(cVersion0, "Old");
    WriteInt32(cVersion0, 2);
    for (const double dValue : {6.0, 118.0, 15.0, 80.0})
        WriteDouble(cVersion0, dValue);
    WriteInt32(cVersion0, 3);
    WriteInt32(cVersion0, 0);
    WriteFlag(cVersion0, false);
    WriteInt32(cVersion0, TCAMToolChange::kCompRight);
    WriteStreamString(cVersion0, "Drill");
    for (const TMemoryStream* pRecord : {&cVersion1, &cVersion0})
        for (const char cOptions : {'\x00', '\x02', '\x04'})
            cCorpus.Add("cam_record", CAMOptions(cOptions) + pRecord->Text());

    SetUpStruct sHeader;
    sHeader.iTool = 2;
    sHeader.dZ = -5;
    sHeader.iPlane = 1;
    TMemoryStream cHeader;
    WriteHeaderRecord(cHeader, sHeader);
    for (const char cOptions : {'\x01', '\x03'})
        cCorpus.Add("cam_record", CAMOptions(cOptions) + cHeader.Text());

    // Spline cuts: open with a side step and a range of points, closed and reversed.
    SCAMSplineCut cOpen;
    cOpen.cPointX = {0, 12, 20, 21, 35, 50, 58, 70};
    cOpen.cPointY = {0, 5, 18, 30, 33, 20, 21, 40};
    cOpen.dFinalZ = -3;
    cOpen.dSideStep = 0.5;
    cOpen.iStartPoint = 2;
    cOpen.iEndPoint = 7;
    SCAMSplineCut cClosed;
    cClosed.cPointX = {0, 40, 40, 0, 0};
    cClosed.cPointY = {0, 0, 30, 30, 0};
    cClosed.bOpenCurve = false;
    cClosed.bReverse = true;
    cClosed.dFinalZ = -2;
    for (SCAMSplineCut* pCut : {&cOpen, &cClosed}) {
        TMemoryStream cRecord;
        pCut->WriteToStream(cRecord);
        for (const char cOptions : {'\x20', '\x22', '\x24'})
            cCorpus.Add("cam_record", CAMOptions(cOptions) + cRecord.Text());
    }

    // A pocket that passes its check, with round corners and a finishing ring, and the speed
    // and feed of a carbide cutter in bronze.
    TCAMPocket cPocket;
    cPocket.dX2 = 40;
    cPocket.dY2 = 30;
    cPocket.dZ2 = -7;
    cPocket.dCornerRadius = 6;
    cPocket.dStepDown = 3;
    cPocket.dStepOver = 4;
    cPocket.dRampDownAngle = 90;
    cPocket.dLastCutStepOver = 0.5;
    cPocket.dCutterDiameter = 10;
    cPocket.dZTraverse = 20;
    cPocket.iToolNumber = 2;
    cPocket.iSpindleSpeed = 2000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 400;
    TMemoryStream cPocketRecord;
    cPocket.WriteToStream(cPocketRecord);
    TCAMMillSpeedFeed cSpeedFeed;
    cSpeedFeed.cToolMaterials.Find("Tungsten carbide");
    cSpeedFeed.cJobMaterials.Find("Bronze");
    TMemoryStream cSpeedFeedRecord;
    cSpeedFeed.WriteToStream(cSpeedFeedRecord);
    for (const char cOptions : {'\x00', '\x02', '\x04'}) {
        cCorpus.Add("cam_record", CAMOptions(cOptions | 8) + cPocketRecord.Text());
        cCorpus.Add("cam_record", CAMOptions(cOptions | 16) + cSpeedFeedRecord.Text());
    }

    // Manual code stepped down to a start point, and the short layout of version 2.
    SCAMManualCode cCode;
    cCode.cCodeLines.Add("G01 X30. Y20.");
    cCode.cCodeLines.Add("");
    cCode.cCodeLines.Add("G01 X10.");
    cCode.bAddDownStep = true;
    cCode.bAddMovesToStart = true;
    cCode.dStepDown = 2;
    cCode.dFinalZ = -5;
    cCode.dXStart = 10;
    TMemoryStream cCodeRecord;
    cCode.WriteToStream(cCodeRecord);
    TMemoryStream cShortCode;
    WriteInt32(cShortCode, 2);
    WriteStreamString(cShortCode, "Short");
    WriteStreamStringList(cShortCode, {"G01 X5.", "M08"});
    for (const char cOptions : {'\x40', '\x42', '\x44'}) {
        cCorpus.Add("cam_record", CAMOptions(cOptions) + cCodeRecord.Text());
        cCorpus.Add("cam_record", CAMOptions(cOptions) + cShortCode.Text());
    }

    // Milled holes: round with a side step, and rectangular cut conventionally.
    TCAMHoleMilled cRound;
    cRound.dX1 = 50;
    cRound.dY1 = 40;
    cRound.dZ2 = -3;
    cRound.dSideStep = 0.5;
    TCAMHoleMilled cRectangle;
    cRectangle.bRound = false;
    cRectangle.dX2 = 30;
    cRectangle.dY2 = 20;
    cRectangle.dZ2 = -2.5;
    cRectangle.bClimbMilling = false;
    for (TCAMHoleMilled* pHole : {&cRound, &cRectangle}) {
        TMemoryStream cRecord;
        pHole->WriteToStream(cRecord);
        for (const unsigned iOptions : {0u, 2u, 4u})
            cCorpus.Add("cam_record", CAMOptions(iOptions | 512) + cRecord.Text());
    }

    // HPGL import settings of both versions: two pens, one reversed, both dialects.
    SHPGLSettings sHPGL;
    sHPGL.sHPGLFile = "drawing.plt";
    sHPGL.iXOffset = 5000;
    sHPGL.dRotation = 30;
    HPGLCutStruct sFirst;
    sFirst.iPen = 1;
    sFirst.dZFinally = -3;
    HPGLCutStruct sSecond = sFirst;
    sSecond.iPen = 2;
    sSecond.bReverse = true;
    sSecond.iSequence = 2;
    sHPGL.cCuts = {sFirst, sSecond};
    TMemoryStream cHPGLRecord;
    WriteHPGLSettings(cHPGLRecord, sHPGL);
    std::string sVersion000 = cHPGLRecord.Text();
    const std::size_t iPlacement = 27 + 4 + sHPGL.sHPGLFile.size();
    sVersion000.erase(iPlacement, 4 * 4 + 8);
    sVersion000[25] = '0';
    for (const int iOptions : {0x400, 0x402}) {
        cCorpus.Add("cam_record", CAMOptions(iOptions) + cHPGLRecord.Text());
        cCorpus.Add("cam_record", CAMOptions(iOptions) + sVersion000);
    }
    cCorpus.Add("hpgl_settings", cHPGLRecord.Text());
    cCorpus.Add("hpgl_settings", sVersion000);
}

void AddViewSeeds(TCorpus& cCorpus) {
    std::vector<SViewTransform> cViews(4);
    cViews[1].SetViewAngles(-30, 30);
    cViews[1].ZoomBy(3);
    cViews[2].ModelToPixel({-50, -20, 0}, true);
    cViews[2].ModelToPixel({80, 60, -30}, true);
    cViews[2].FitExtents();
    cViews[3].SetPixelRect(0, 0, 1023, 767);
    cViews[3].SetRotated(true);
    for (const SViewTransform& cView : cViews) {
        TMemoryStream cBlock;
        cView.WriteToStream(cBlock);
        for (const char cOptions : {'\x00', '\x07'})
            cCorpus.Add("view_transform", std::string(1, cOptions) + cBlock.Text());
    }
}

} // namespace

int main(int iArgs, char** aArgs) {
    if (iArgs < 3) {
        std::cerr << "Usage: seed_corpus FIXTURES-FOLDER CORPUS-FOLDER [PROGRAM-FOLDER...]\n";
        return 2;
    }
    InstallSilentPlatform();
    const fs::path cFixtures = aArgs[1];
    TCorpus cCorpus(aArgs[2]);

    std::vector<fs::path> cFiles;
    for (const auto& cEntry : fs::recursive_directory_iterator(cFixtures))
        if (cEntry.is_regular_file())
            cFiles.push_back(cEntry.path());
    std::sort(cFiles.begin(), cFiles.end());

    std::vector<std::string> cContents;
    for (const fs::path& cFile : cFiles) {
        const std::string sBytes = ReadBytes(cFile);
        cContents.push_back(sBytes);
        cCorpus.Add("line_source", std::string(1, '\0') + sBytes);
        cCorpus.Add("line_source", std::string(1, '\x03') + sBytes);
        if (cFile.extension() == ".nc")
            AddProgramSeeds(cCorpus, cFile);
        if (cFile.extension() == ".plt")
            for (const char cOptions : {'\x00', '\x01'})
                cCorpus.Add("hpgl_reader", std::string(1, cOptions) + sBytes);
        if (cFile.extension() == ".dat")
            cCorpus.Add("template_points", sBytes);
        if (cFile.extension() == ".ncl")
            for (const char cOptions : {'\x00', '\x01', '\x06'})
                cCorpus.Add("entity_list", std::string(1, cOptions) + sBytes);
    }
    for (int iFolder = 3; iFolder < iArgs; ++iFolder)
        for (const auto& cEntry : fs::directory_iterator(aArgs[iFolder]))
            if (cEntry.path().extension() == ".nc")
                AddProgramSeeds(cCorpus, cEntry.path());
    AddRecordSeeds(cCorpus, cContents);
    AddViewSeeds(cCorpus);
    AddCAMRecordSeeds(cCorpus);
    AddDrilledHoleSeeds(cCorpus);
    AddEngravingSeeds(cCorpus);
    cCorpus.Add("template_points", "3\r\n0 0 0\r\n20\t0 0 end\r\n20 10 -1.5\r\n0 10 0\r\n");
    cCorpus.Add("manual_code", std::string("\x01") + "G01 X10. Y5.\r\n\r\n  \tM08\nG00 Z5.\r\n");
    cCorpus.Add("manual_code", std::string("\x02G01 X1\r\nG01\x01\x00Y2\r\n", 18));
    for (const char cOptions : {'\x00', '\x07', '\x19'})
        cCorpus.Add("spline_points", std::string(1, cOptions) +
                                         "0 0\r\n12 5\r\n\r\n20\t18 first\r\n21 30\n35 33\r\n"
                                         "50 20\r\n58 21\r\n70 40\r\n0 0\r\n");
    TGLPlot cPlot;
    DrawEveryOperation(cPlot);
    AddPlotSeeds(cCorpus, cPlot);
    return 0;
}
