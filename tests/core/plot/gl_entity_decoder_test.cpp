#include "plot/gl_entity_decoder.h"

#include "fake_platform.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TCalls = std::vector<std::string>;
using TBytes = std::vector<std::uint8_t>;

// 10 pixels to the millimetre: the 257 x 170 mm page on 2570 x 1700 pixels.
SViewTransform TenPixelsPerMM() {
    SViewTransform cView;
    cView.SetPixelRect(0, 0, 2570, 1700);
    return cView;
}

TCalls Replay(const TBytes& cBytes, const SReplayOptions& sOptions = sAppendReplay,
              EReplayEnd eExpectedEnd = EReplayEnd::EndOfList) {
    SViewTransform cView = TenPixelsPerMM();
    TRecordingSink cSink;
    EXPECT_EQ(ReplayGLEntities(cBytes, cSink, cView, sOptions), eExpectedEnd);
    return cSink.Calls();
}

struct SRecordCase {
    const char* sName;
    TBytes cBytes;
    TCalls cCalls;
};

class GLEntityDecoderRecords : public testing::TestWithParam<SRecordCase> {};

TEST_P(GLEntityDecoderRecords, IssuesTheEffectOfEachCode) {
    EXPECT_EQ(Replay(GetParam().cBytes), GetParam().cCalls);
}

TListBuilder Build() {
    return TListBuilder();
}

INSTANTIATE_TEST_SUITE_P(
    AllCodes, GLEntityDecoderRecords,
    testing::Values(
        SRecordCase{"LineWidthInPixels", Build().Code("LW").Double(0.25).Bytes(), {"LineWidth 3"}},
        SRecordCase{
            "LineWidthAtLeastOne", Build().Code("LW").Double(0.01).Bytes(), {"LineWidth 1"}},
        // Batches of drawing never stipple with a factor below 50; 1.5 mm is only 15 pixels.
        SRecordCase{"LineStyleDotted", Build().Code("LS").Int(1).Bytes(), {"Stipple 50 1111"}},
        SRecordCase{"LineStyle4", Build().Code("LS").Int(4).Bytes(), {"Stipple 50 2777"}},
        SRecordCase{"LineStyleSolid", Build().Code("LS").Int(0).Bytes(), {"NoStipple"}},
        SRecordCase{"LineStyleUnknownIsSolid", Build().Code("LS").Int(5).Bytes(), {"NoStipple"}},
        SRecordCase{"PointSizeInModelMM", Build().Code("PS").Double(0.4).Bytes(), {"PointSize 4"}},
        SRecordCase{
            "PointSizeAtLeastOne", Build().Code("PS").Double(0.01).Bytes(), {"PointSize 1"}},
        SRecordCase{"PointSizeNegativeIsPixels",
                    Build().Code("PS").Double(-2.5).Bytes(),
                    {"PointSize 2.5"}},
        SRecordCase{"Colour3HasFullAlpha",
                    Build().Code("C3").Vertex(0.5, 0, 1).Bytes(),
                    {"Colour 0.5 0 1 1"}},
        SRecordCase{"Colour4",
                    Build().Code("C4").Vertex(1, 0.5, 0).Double(0.25).Bytes(),
                    {"Colour 1 0.5 0 0.25"}},
        SRecordCase{"Shading", Build().Code("SS").Code("SF").Bytes(), {"Smooth", "Flat"}},
        SRecordCase{"Culling",
                    Build().Code("CU").Flag(true).Code("CU").Flag(false).Bytes(),
                    {"Culling 1", "Culling 0"}},
        SRecordCase{"FrontFace",
                    Build().Code("FF").Flag(true).Code("FF").Flag(false).Bytes(),
                    {"FrontFace ccw", "FrontFace cw"}},
        SRecordCase{"PolygonModes",
                    Build().Code("FM").Int(1).Code("BM").Int(2).Code("FM").Int(0).Bytes(),
                    {"FrontMode Line", "BackMode Point", "FrontMode Fill"}},
        SRecordCase{"PolygonModeUnknownChangesNothing", Build().Code("BM").Int(3).Bytes(), {}},
        SRecordCase{"Triangle",
                    Build().Code("TR").Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(0, 1, 0).Bytes(),
                    {"Begin Triangles", "Vertex 0 0 0", "Vertex 1 0 0", "Vertex 0 1 0", "End"}},
        // The normals come after the three vertices; each is issued before its vertex.
        SRecordCase{"TriangleWithNormals",
                    Build()
                        .Code("Tn")
                        .Vertex(1, 0, 0)
                        .Vertex(2, 0, 0)
                        .Vertex(3, 0, 0)
                        .Vertex(0, 0, 1)
                        .Vertex(0, 1, 0)
                        .Vertex(1, 0, 0)
                        .Bytes(),
                    {"Begin Triangles", "Normal 0 0 1", "Vertex 1 0 0", "Normal 0 1 0",
                     "Vertex 2 0 0", "Normal 1 0 0", "Vertex 3 0 0", "End"}},
        SRecordCase{"Strip",
                    Build().Code("TS").Int(2).Vertex(1, 2, 3).Vertex(4, 5, 6).Bytes(),
                    {"Begin TriangleStrip", "Vertex 1 2 3", "Vertex 4 5 6", "End"}},
        SRecordCase{"StripWithColours",
                    Build().Code("TC").Int(1).Vertex(1, 2, 3).Vertex(1, 0, 0).Bytes(),
                    {"Begin TriangleStrip", "Colour 1 0 0 1", "Vertex 1 2 3", "End"}},
        SRecordCase{"StripWithNormals",
                    Build().Code("TN").Int(1).Vertex(1, 2, 3).Vertex(0, 0, 1).Bytes(),
                    {"Begin TriangleStrip", "Normal 0 0 1", "Vertex 1 2 3", "End"}},
        SRecordCase{
            "StripWithNormalsAndColours",
            Build().Code("TA").Int(1).Vertex(1, 2, 3).Vertex(0, 0, 1).Vertex(0, 1, 0).Bytes(),
            {"Begin TriangleStrip", "Normal 0 0 1", "Colour 0 1 0 1", "Vertex 1 2 3", "End"}},
        SRecordCase{"Points",
                    Build().Code("PT").Int(1).Vertex(7, 8, 9).Bytes(),
                    {"Begin Points", "Vertex 7 8 9", "End"}},
        SRecordCase{"Line",
                    Build().Code("LI").Vertex(1, 2, 3).Vertex(4, 5, 6).Bytes(),
                    {"Begin Lines", "Vertex 1 2 3", "Vertex 4 5 6", "End"}},
        SRecordCase{
            "Polyline",
            Build().Code("PL").Int(3).Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(1, 1, 0).Bytes(),
            {"Begin LineStrip", "Vertex 0 0 0", "Vertex 1 0 0", "Vertex 1 1 0", "End"}},
        SRecordCase{"EmptyCountedRecordDrawsNothing",
                    Build().Code("PL").Int(0).Code("SF").Bytes(),
                    {"Flat"}}),
    [](const testing::TestParamInfo<SRecordCase>& cInfo) { return cInfo.param.sName; });

TEST(GLEntityDecoder, RegenerationStartsFromDefaultsAndStipplesFromOnePixel) {
    const TBytes cList = Build().Code("LS").Int(2).Bytes();
    // 0.2 mm line width and point size, no stipple, black; then 1.5 mm as the factor.
    EXPECT_EQ(Replay(cList, sRegenReplay), (TCalls{"LineWidth 2", "PointSize 2", "NoStipple",
                                                   "Colour 0 0 0 1", "Stipple 15 3333"}));
}

TEST(GLEntityDecoder, RegenerationRegistersEveryVertexButNoNormal) {
    const TBytes cList = Build()
                             .Code("PT")
                             .Int(1)
                             .Vertex(-1, 2, 3)
                             .Code("TN")
                             .Int(1)
                             .Vertex(4, -5, 0)
                             .Vertex(100, 100, 100)
                             .Code("PL")
                             .Int(2)
                             .Vertex(0, 0, -6)
                             .Vertex(0, 0, 0)
                             .Bytes();
    for (const SReplayOptions& sOptions : {sRegenReplay, sRedrawReplay, sAppendReplay}) {
        SViewTransform cView = TenPixelsPerMM();
        TRecordingSink cSink;
        ReplayGLEntities(cList, cSink, cView, sOptions);
        EXPECT_EQ(cView.bExtentsEmpty, !sOptions.bRegisterExtents);
        if (sOptions.bRegisterExtents) {
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMin.x, -1);
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMin.y, -5);
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMin.z, -6);
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMax.x, 4);
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMax.y, 2);
            EXPECT_DOUBLE_EQ(cView.sModelExtentsMax.z, 3);
        }
    }
}

struct SUnknownCodeCase {
    EMsgAnswer eAnswer;
    EReplayEnd eEnd;
};

class GLEntityDecoderUnknownCode : public testing::TestWithParam<SUnknownCodeCase> {};

// "TW" belongs to the Non-GL list only, so it is as unknown here as "XX".
TEST_P(GLEntityDecoderUnknownCode, AsksAndDrawsOnlyWhatCameBefore) {
    for (const char* sCode : {"XX", "TW"}) {
        TFakePlatform cPlatform;
        cPlatform.cAnswers.push_back(GetParam().eAnswer);
        const TBytes cList =
            Build().Code("SF").Code(sCode).Code("LI").Vertex(1, 2, 3).Vertex(4, 5, 6).Bytes();
        EXPECT_EQ(Replay(cList, sAppendReplay, GetParam().eEnd), TCalls{"Flat"});
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Fatal Error");
        EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::OkCancel);
        EXPECT_EQ(cPlatform.cBoxes[0].sText,
                  std::string("Unknown code in GL entity list: ") + sCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GLEntityDecoderUnknownCode,
                         testing::Values(SUnknownCodeCase{EMsgAnswer::Ok, EReplayEnd::Skipped},
                                         SUnknownCodeCase{EMsgAnswer::Cancel,
                                                          EReplayEnd::Cancelled}));

// One record of every code, each as its own byte string.
std::vector<TBytes> OneOfEachRecord() {
    return {
        Build().Code("LW").Double(0.3).Bytes(),
        Build().Code("LS").Int(3).Bytes(),
        Build().Code("PS").Double(-3).Bytes(),
        Build().Code("C3").Vertex(1, 0, 0).Bytes(),
        Build().Code("C4").Vertex(0, 1, 0).Double(0.5).Bytes(),
        Build().Code("SF").Bytes(),
        Build().Code("SS").Bytes(),
        Build().Code("CU").Flag(true).Bytes(),
        Build().Code("FF").Flag(false).Bytes(),
        Build().Code("FM").Int(1).Bytes(),
        Build().Code("BM").Int(2).Bytes(),
        Build().Code("TR").Vertex(1, 1, 1).Vertex(2, 2, 2).Vertex(3, 3, 3).Bytes(),
        Build()
            .Code("Tn")
            .Vertex(1, 1, 1)
            .Vertex(2, 2, 2)
            .Vertex(3, 3, 3)
            .Vertex(0, 0, 1)
            .Vertex(0, 0, 1)
            .Vertex(0, 0, 1)
            .Bytes(),
        Build().Code("TS").Int(3).Vertex(1, 0, 0).Vertex(2, 0, 0).Vertex(3, 0, 0).Bytes(),
        Build()
            .Code("TC")
            .Int(2)
            .Vertex(1, 0, 0)
            .Vertex(1, 0, 0)
            .Vertex(2, 0, 0)
            .Vertex(0, 0, 1)
            .Bytes(),
        Build()
            .Code("TN")
            .Int(2)
            .Vertex(1, 0, 0)
            .Vertex(0, 0, 1)
            .Vertex(2, 0, 0)
            .Vertex(0, 1, 0)
            .Bytes(),
        Build().Code("TA").Int(1).Vertex(1, 0, 0).Vertex(0, 0, 1).Vertex(0.5, 0.5, 0.5).Bytes(),
        Build().Code("PT").Int(2).Vertex(5, 5, 5).Vertex(6, 6, 6).Bytes(),
        Build().Code("LI").Vertex(1, 2, 3).Vertex(4, 5, 6).Bytes(),
        Build().Code("PL").Int(2).Vertex(7, 8, 9).Vertex(10, 11, 12).Bytes(),
    };
}

// A list cut anywhere draws exactly its whole records and reads no byte beyond its end (the
// cut copy is its own allocation, so the address sanitizer sees any read past it).
TEST(GLEntityDecoder, ListCutShortDrawsItsWholeRecordsOnly) {
    const std::vector<TBytes> cRecords = OneOfEachRecord();
    TListBuilder cFull;
    std::vector<std::size_t> cEnds;
    for (const TBytes& cRecord : cRecords) {
        cFull.Append(cRecord);
        cEnds.push_back(cFull.Bytes().size());
    }
    TFakePlatform cPlatform;
    for (std::size_t iCut = 0; iCut <= cFull.Bytes().size(); ++iCut) {
        const TBytes cCut(cFull.Bytes().begin(), cFull.Bytes().begin() + iCut);
        TListBuilder cWhole;
        for (std::size_t i = 0; i < cRecords.size() && cEnds[i] <= iCut; ++i)
            cWhole.Append(cRecords[i]);
        ASSERT_EQ(Replay(cCut), Replay(cWhole.Bytes())) << "cut after " << iCut << " bytes";
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(GLEntityDecoder, ImpossibleCountEndsTheList) {
    TFakePlatform cPlatform;
    for (const std::int32_t iCount : {-1, 0x7FFFFFFF}) {
        const TBytes cList = Build()
                                 .Code("SF")
                                 .Code("PT")
                                 .Int(iCount)
                                 .Vertex(1, 2, 3)
                                 .Code("LI")
                                 .Vertex(1, 2, 3)
                                 .Vertex(4, 5, 6)
                                 .Bytes();
        EXPECT_EQ(Replay(cList), TCalls{"Flat"}) << iCount;
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// ---- Non-GL entity list ----

TBytes TextRecord(const std::string& sText) {
    return Build()
        .Code("TW")
        .Int(static_cast<std::int32_t>(sText.size()))
        .Text(sText)
        .Vertex(1, 2, 3)
        .Double(5)
        .Double(30)
        .Vertex(0.25, 0.5, 0.75) // green, red, blue
        .Bytes();
}

TCalls ReplayTexts(const TBytes& cBytes, EReplayEnd eExpectedEnd = EReplayEnd::EndOfList) {
    TRecordingSink cSink;
    EXPECT_EQ(ReplayNonGLEntities(cBytes, cSink), eExpectedEnd);
    return cSink.Calls();
}

TEST(NonGLEntityDecoder, TextRecordStoresGreenRedBlue) {
    const std::string sText("Ma\xDF 1", 5);
    EXPECT_EQ(ReplayTexts(TListBuilder().Append(TextRecord(sText)).Append(TextRecord("")).Bytes()),
              (TCalls{"Text '" + sText + "' 1 2 3 h5 a30 rgb 0.5 0.25 0.75",
                      "Text '' 1 2 3 h5 a30 rgb 0.5 0.25 0.75"}));
}

TEST(NonGLEntityDecoder, UnknownCodeAsks) {
    TFakePlatform cPlatform;
    cPlatform.cAnswers.push_back(EMsgAnswer::Cancel);
    const TBytes cList =
        TListBuilder().Append(TextRecord("a")).Code("LI").Append(TextRecord("b")).Bytes();
    EXPECT_EQ(ReplayTexts(cList, EReplayEnd::Cancelled).size(), 1u);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Fatal Error");
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Unknown code in Non-GL entity list: LI");
}

TEST(NonGLEntityDecoder, ListCutShortOrDamagedDrawsItsWholeRecordsOnly) {
    TFakePlatform cPlatform;
    const TBytes cFirst = TextRecord("first");
    const TBytes cFull = TListBuilder().Append(cFirst).Append(TextRecord("second")).Bytes();
    for (std::size_t iCut = cFirst.size(); iCut < cFull.size(); ++iCut)
        EXPECT_EQ(ReplayTexts(TBytes(cFull.begin(), cFull.begin() + iCut)).size(), 1u) << iCut;
    for (const std::int32_t iLength : {-1, 0x7FFFFFFF})
        EXPECT_TRUE(
            ReplayTexts(TListBuilder().Code("TW").Int(iLength).Append(cFirst).Bytes()).empty());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

} // namespace
