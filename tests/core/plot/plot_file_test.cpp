#include "plot/plot_file.h"

#include "fake_platform.h"
#include "plot_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

TBytes BytesOf(const TGLRecordStore& cStore) {
    return cStore.SpelledBytes();
}

TBytes ViewBlock(const SViewTransform& cView) {
    TMemoryStream cBlock;
    cView.WriteToStream(cBlock);
    return BytesOf(cBlock);
}

// An embedded stream block: the 64-bit size, then the records.
void AppendBlock(TListBuilder& cFile, const TBytes& cRecords) {
    cFile.Int(static_cast<std::int32_t>(cRecords.size())).Int(0).Append(cRecords);
}

// A plot file spelt out field by field: magic, the two blocks, the view.
TBytes PlotFileBytes(const TBytes& cGL, const TBytes& cNonGL, const TBytes& cView,
                     const std::string& sMagic = sPlotFileMagic) {
    TListBuilder cFile;
    cFile.Int(static_cast<std::int32_t>(sMagic.size() + 1));
    TBytes cMagic(sMagic.begin(), sMagic.end());
    cMagic.push_back(0);
    cFile.Append(cMagic);
    AppendBlock(cFile, cGL);
    AppendBlock(cFile, cNonGL);
    cFile.Append(cView);
    return cFile.Bytes();
}

TMemoryStream StreamOf(const TBytes& cBytes) {
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

const TBytes cLine = TListBuilder().Code("LI").Vertex(1, 2, 3).Vertex(40, -5, 6).Bytes();
const TBytes cText = TListBuilder()
                         .Code("TW")
                         .Int(2)
                         .Text("Hi")
                         .Vertex(5, 6, 0)
                         .Double(3.5)
                         .Double(30)
                         .Double(0.25)
                         .Double(0.5)
                         .Double(1)
                         .Bytes();

SViewTransform TurnedZoomedView() {
    SViewTransform cView;
    cView.SetViewAngles(-30, 30);
    cView.ZoomBy(2.5);
    cView.Pan(100, 100, 160, 70);
    return cView;
}

TEST(PlotFileTest, EmptyPlotIs323BytesOfMagicTwoEmptyBlocksAndTheView) {
    TGLPlot cPlot;
    TMemoryStream cFile;
    WritePlotFile(cPlot, cFile);
    ASSERT_EQ(cFile.Size(), 323);
    const std::string sHead = cFile.Text().substr(0, 51);
    EXPECT_EQ(sHead, std::string("\x1F\0\0\0Vyra File V0                  \0", 35) +
                         std::string(16, '\0'));
    EXPECT_EQ(cFile.Text().substr(51, 24), std::string("\x14\0\0\0SViewTransform00001\0", 24));
}

TEST(PlotFileTest, WrittenBytesAreTheListsAsInMemoryAndTheView) {
    TGLPlot cPlot;
    cPlot.GLDraw(40, -5, 6);
    cPlot.NonGLEntities().WriteBuffer(cText.data(), static_cast<std::int64_t>(cText.size()));
    cPlot.View() = TurnedZoomedView();
    TMemoryStream cFile;
    WritePlotFile(cPlot, cFile);
    EXPECT_EQ(BytesOf(cFile),
              PlotFileBytes(BytesOf(cPlot.GLEntities()), cText, ViewBlock(cPlot.View())));
}

TEST(PlotFileTest, ReadingReplacesListsAndViewAndKeepsTheWindowsDevice) {
    TFakePlatform cPlatform;
    const SViewTransform cSaved = TurnedZoomedView();
    TMemoryStream cFile = StreamOf(PlotFileBytes(cLine, cText, ViewBlock(cSaved)));
    TGLPlot cPlot;
    cPlot.GLDraw(-100, -100, -100);
    cPlot.View().SetPixelRect(0, 0, 800, 500);
    EXPECT_EQ(ReadPlotFile(cPlot, cFile), EPlotFileRead::Loaded);
    EXPECT_EQ(BytesOf(cPlot.GLEntities()), cLine);
    EXPECT_EQ(BytesOf(cPlot.NonGLEntities()), cText);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    const SViewTransform& cView = cPlot.View();
    EXPECT_EQ(cView.dAzimuth, -30);
    EXPECT_EQ(cView.dElevation, 30);
    EXPECT_EQ(cView.dScaleX, cSaved.dScaleX);
    EXPECT_EQ(cView.sViewCentre.x, cSaved.sViewCentre.x);
    EXPECT_EQ(cView.sPixelRect.iRight, 800);
    // The old drawing's extents went with it; the regeneration registers the loaded records.
    EXPECT_TRUE(cView.bExtentsEmpty);
    TRecordingSink cSink;
    cPlot.GLRegen(cSink);
    EXPECT_EQ(cPlot.View().sModelExtentsMin.x, 1);
    EXPECT_EQ(cPlot.View().sModelExtentsMax.x, 40);
}

TEST(PlotFileTest, AnotherMagicIsRefusedAndLeavesThePlot) {
    for (const std::string sMagic : {"Vyra File V0", "Vyra File V1                  "}) {
        SCOPED_TRACE(sMagic);
        TFakePlatform cPlatform;
        TMemoryStream cFile = StreamOf(PlotFileBytes(cLine, {}, ViewBlock({}), sMagic));
        TGLPlot cPlot;
        cPlot.GLDraw(7, 8, 9);
        const TBytes cBefore = BytesOf(cPlot.GLEntities());
        EXPECT_EQ(ReadPlotFile(cPlot, cFile), EPlotFileRead::Incompatible);
        EXPECT_EQ(BytesOf(cPlot.GLEntities()), cBefore);
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::OkCancel);
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Incompatible input file version");
    }
}

struct SDamagedCase {
    const char* sName;
    TBytes cFile;
    TBytes cGL;
    TBytes cNonGL;
};

TEST(PlotFileTest, FileThatEndsEarlyKeepsWhatArrivedAndKeepsTheView) {
    const TBytes cWhole = PlotFileBytes(cLine, cText, ViewBlock(TurnedZoomedView()));
    const std::size_t iGLStart = 35 + 8;
    const std::size_t iNonGLStart = iGLStart + cLine.size() + 8;
    auto Cut = [&](std::size_t iSize) { return TBytes(cWhole.begin(), cWhole.begin() + iSize); };
    // Block sizes 2^63 - 1 and -1 after the magic.
    const TBytes cHugeBlock =
        TListBuilder().Append(Cut(35)).Int(-1).Int(0x7FFFFFFF).Text("L").Bytes();
    const TBytes cNegativeBlock = TListBuilder().Append(Cut(35)).Int(-1).Int(-1).Bytes();
    const TBytes cTextStart(cText.begin(), cText.begin() + 10);
    const SDamagedCase aCases[] = {
        {"no blocks", Cut(35), {}, {}},
        {"GL block cut short", Cut(iGLStart + 30), TBytes(cLine.begin(), cLine.begin() + 30), {}},
        {"Non-GL block cut short", Cut(iNonGLStart + 10), cLine, cTextStart},
        {"view cut short", Cut(cWhole.size() - 1), cLine, cText},
        {"size near 2^63", cHugeBlock, {'L'}, {}},
        {"negative size", cNegativeBlock, {}, {}},
    };
    for (const SDamagedCase& sCase : aCases) {
        SCOPED_TRACE(sCase.sName);
        TFakePlatform cPlatform;
        TMemoryStream cFile = StreamOf(sCase.cFile);
        TGLPlot cPlot;
        cPlot.GLDraw(7, 8, 9);
        EXPECT_EQ(ReadPlotFile(cPlot, cFile), EPlotFileRead::Damaged);
        EXPECT_EQ(BytesOf(cPlot.GLEntities()), sCase.cGL);
        EXPECT_EQ(BytesOf(cPlot.NonGLEntities()), sCase.cNonGL);
        EXPECT_EQ(cPlot.View().dElevation, 90);
        EXPECT_EQ(cPlatform.Texts(),
                  std::vector<std::string>{"Error encountered while reading file"});
    }
}

TEST(PlotFileTest, ViewWithAnotherTagShowsItsBoxAndLoadsTheLists) {
    TBytes cView = ViewBlock(TurnedZoomedView());
    cView[4 + 18] = '2'; // "SViewTransform00002"
    TFakePlatform cPlatform;
    TMemoryStream cFile = StreamOf(PlotFileBytes(cLine, cText, cView));
    TGLPlot cPlot;
    EXPECT_EQ(ReadPlotFile(cPlot, cFile), EPlotFileRead::Damaged);
    EXPECT_EQ(BytesOf(cPlot.GLEntities()), cLine);
    EXPECT_EQ(cPlot.View().dElevation, 90);
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"SViewTransform encountered incompatible stream"});
}

class PlotFileCommandTest : public testing::Test {
protected:
    TScratchFolder cFolder{"varnet_plot_file"};
    TFakePlatform cPlatform;
    SFileDialog sDialog;
};

TEST_F(PlotFileCommandTest, SavedPlotReopensWithItsView) {
    TGLPlot cSaved;
    cSaved.GLDraw(40, -5, 6);
    cSaved.View() = TurnedZoomedView();
    cFolder.WriteFile("part.gtk", "older");
    cPlatform.cDialogPaths = {cFolder.PathOf("part.gtk")};
    SavePlotFileByDialog(cSaved, sDialog);
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select Vyra file to write to");
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter, "Vyra files (*.gtk)|*.GTK");
    EXPECT_EQ(cPlatform.cDialogs[0].sDefaultExt, "gtk");
    EXPECT_EQ(cFolder.ReadFile("part.BAK"), "older");

    cPlatform.Reset();
    cPlatform.cDialogPaths = {cFolder.PathOf("part.gtk")};
    TGLPlot cOpened;
    EXPECT_TRUE(OpenPlotFileByDialog(cOpened, sDialog));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    EXPECT_EQ(cPlatform.cBoxes[0].sText,
              "This will overwrite existing plot.  Click OK to continue");
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select Vyra file to open");
    EXPECT_EQ(BytesOf(cOpened.GLEntities()), BytesOf(cSaved.GLEntities()));
    EXPECT_EQ(cOpened.View().dAzimuth, -30);
    EXPECT_EQ(cOpened.View().dScaleY, cSaved.View().dScaleY);
}

TEST_F(PlotFileCommandTest, CancelledWarningShowsNoDialogAndKeepsThePlot) {
    cPlatform.cAnswers = {EMsgAnswer::Cancel};
    cPlatform.cDialogPaths = {cFolder.PathOf("part.gtk")};
    TGLPlot cPlot;
    cPlot.GLDraw(1, 1, 1);
    EXPECT_FALSE(OpenPlotFileByDialog(cPlot, sDialog));
    EXPECT_TRUE(cPlatform.cDialogs.empty());
    EXPECT_EQ(cPlot.GLEntities().Size(), static_cast<std::int64_t>(cLine.size()));
}

TEST_F(PlotFileCommandTest, IncompatibleFileStillCountsAsOpened) {
    cFolder.WriteFile("other.gtk", "not a plot");
    cPlatform.cDialogPaths = {cFolder.PathOf("other.gtk")};
    TGLPlot cPlot;
    EXPECT_TRUE(OpenPlotFileByDialog(cPlot, sDialog));
    EXPECT_EQ(cPlatform.Texts().back(), "Incompatible input file version");
}

TEST_F(PlotFileCommandTest, FullDiskShowsTheWriteError) {
    TGLPlot cPlot;
    for (int i = 0; i < 2000; ++i)
        cPlot.GLDraw(i, i, 0);
    EXPECT_FALSE(SavePlotFile(cPlot, "/dev/full"));
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"Error encountered while writing file"});
}

} // namespace
