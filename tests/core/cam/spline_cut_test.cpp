// The spline cut's record and settings check.
#include "cam/spline_cut.h"

#include "fake_platform.h"
#include "plot_test_support.h"
#include "scratch_folder.h"
#include "util/line_source.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// The bytes are viewed as characters with an explicit length, so the zero bytes a record is full
// of do not cut it short.
TMemoryStream StreamOf(const std::vector<std::uint8_t>& cBytes) {
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

// The two iterators select the range constructor, which copies the stream's content into a vector
// that can be compared directly with a builder's bytes.
std::vector<std::uint8_t> BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// A point list in the record is a 4 byte count followed by 8 bytes a value, so three values take 4
// + 3 * 8 = 28 bytes. The short record test below cuts and measures records by this size. The
// builder is changed in place and handed back for chaining.
TListBuilder& ElementList(TListBuilder& cRecord, const std::vector<double>& cValues) {
    cRecord.Int(static_cast<std::int32_t>(cValues.size()));
    for (const double dValue : cValues)
        cRecord.Double(dValue);
    return cRecord;
}

// A record spelt out field by field: the defaults but for the points and the two point numbers,
// which versions 0 and 1 leave out.
TListBuilder Record(int iVersion, int iStart, int iEnd) {
    TListBuilder cRecord;
    cRecord.Int(iVersion).CountedString("Blank SplineCut").Flag(true);
    for (const double dValue : {0.0, 1.0, 10.0, 300.0, 0.0, 0.0})
        cRecord.Double(dValue);
    // Of the three flags the first is bReverse, and the double that closes the row is dChordStep:
    // the changed record in the first test differs from this one there.
    cRecord.Int(0).Int(4000).Int(500).Int(1000).Flag(false).Flag(true).Flag(false).Double(1.0);
    // The point numbers lie between the chord step and the lists, so a reader that takes them from
    // an older record would be 8 bytes off when it reaches the X count.
    if (iVersion >= 2)
        cRecord.Int(iStart).Int(iEnd);
    ElementList(cRecord, {0, 50.5, 100});
    ElementList(cRecord, {0, -20, 0});
    return cRecord;
}

// The same points as in Record, with every other field left at its default, so that this entity
// and Record(2, 0, 0) must agree byte for byte. A changed default has to be changed in Record as
// well.
SCAMSplineCut ThreePoints() {
    SCAMSplineCut cEntity;
    cEntity.cPointX = {0, 50.5, 100};
    cEntity.cPointY = {0, -20, 0};
    return cEntity;
}

TEST(SplineCutRecordTest, WritesTheFieldsInRecordOrder) {
    SCAMSplineCut cEntity = ThreePoints();
    TMemoryStream cStream;
    EXPECT_TRUE(cEntity.WriteToStream(cStream));
    EXPECT_EQ(BytesOf(cStream), Record(2, 0, 0).Bytes());

    // The two numbers differ from each other and from the default 0, so fields written in the
    // wrong order show up; with the defaults alone a swap would go unnoticed.
    cEntity.iStartPoint = 2;
    cEntity.iEndPoint = 3;
    cEntity.bReverse = true;
    cEntity.dChordStep = 0.25;
    TMemoryStream cChanged;
    cEntity.WriteToStream(cChanged);
    // Spelt out here instead of taken from Record, which has no parameter for the flag and the
    // chord step changed above.
    TListBuilder cExpected;
    cExpected.Int(2).CountedString("Blank SplineCut").Flag(true);
    for (const double dValue : {0.0, 1.0, 10.0, 300.0, 0.0, 0.0})
        cExpected.Double(dValue);
    cExpected.Int(0).Int(4000).Int(500).Int(1000).Flag(true).Flag(true).Flag(false).Double(0.25);
    cExpected.Int(2).Int(3);
    ElementList(cExpected, {0, 50.5, 100});
    ElementList(cExpected, {0, -20, 0});
    EXPECT_EQ(BytesOf(cChanged), cExpected.Bytes());
}

TEST(SplineCutRecordTest, ReadsEveryVersionAndClearsSettingsOK) {
    for (const int iVersion : {0, 1, 2}) {
        SCOPED_TRACE(iVersion);
        TFakePlatform cPlatform;
        // Start 3 and end 1 on an open curve would fail the settings check, yet the read succeeds:
        // reading takes the numbers as they come and clears SettingsOK.
        TMemoryStream cStream = StreamOf(Record(iVersion, 3, 1).Bytes());
        SCAMSplineCut cEntity;
        // Values found neither in the record nor among the defaults: they prove that versions 0
        // and 1 set both numbers back to 0 and do not merely leave them alone.
        cEntity.iStartPoint = 7;
        cEntity.iEndPoint = 8;
        EXPECT_TRUE(cEntity.ReadFromStream(cStream));
        EXPECT_FALSE(cEntity.SettingsOK);
        EXPECT_EQ(cEntity.iStartPoint, iVersion >= 2 ? 3 : 0);
        EXPECT_EQ(cEntity.iEndPoint, iVersion >= 2 ? 1 : 0);
        EXPECT_EQ(cEntity.cPointX, (std::vector<double>{0, 50.5, 100}));
        EXPECT_EQ(cEntity.cPointY, (std::vector<double>{0, -20, 0}));
        // The whole record must be used up, whichever version it is; a following record in the
        // same stream would otherwise be read from the wrong place.
        EXPECT_EQ(cStream.Position(), cStream.Size());
        EXPECT_TRUE(cPlatform.cBoxes.empty());
        // Written back, every version is a version 2 record.
        TMemoryStream cWritten;
        cEntity.WriteToStream(cWritten);
        // For versions 0 and 1 the expected record holds 0 and 0 as point numbers and is 8 bytes
        // longer than the one that was read.
        EXPECT_EQ(BytesOf(cWritten), Record(2, cEntity.iStartPoint, cEntity.iEndPoint).Bytes());
    }
}

TEST(SplineCutRecordTest, ARefusedVersionShowsItsBoxAndChangesNothing) {
    // The nearest values on either side of the accepted range 0 to 2.
    for (const int iVersion : {3, -1}) {
        SCOPED_TRACE(iVersion);
        TFakePlatform cPlatform;
        TMemoryStream cStream = StreamOf(Record(iVersion, 0, 0).Bytes());
        SCAMSplineCut cEntity;
        cEntity.EntityName = "Kept";
        EXPECT_FALSE(cEntity.ReadFromStream(cStream));
        EXPECT_EQ(cEntity.EntityName, "Kept");
        EXPECT_TRUE(cEntity.cPointX.empty());
        // A successful read clears this flag, so its still being set shows that the version is
        // refused before any field is touched.
        EXPECT_TRUE(cEntity.SettingsOK);
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Stream Read Error");
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Incompatible versions in SCAMSplineCut");
    }
}

// A record cut anywhere reads what is there; a point list that does not arrive whole, or a
// count the bytes cannot hold, leaves the points as they were.
TEST(SplineCutRecordTest, AShortRecordKeepsWhatItDoesNotReach) {
    const std::vector<std::uint8_t> cFull = Record(2, 1, 2).Bytes();
    // The length at which the X list is just complete and the Y count would begin: the full size
    // less the 28 bytes of the Y list.
    const std::size_t iYList = cFull.size() - 4 - 3 * 8;
    // Starting at 4 keeps the version whole, so no cut is refused for its version. Stopping one
    // byte short of the full size means the Y list is never complete, which is why Y keeps its 8
    // throughout.
    for (std::size_t iLength = 4; iLength < cFull.size(); ++iLength) {
        SCOPED_TRACE(iLength);
        TMemoryStream cStream =
            StreamOf(std::vector<std::uint8_t>(cFull.begin(), cFull.begin() + iLength));
        SCAMSplineCut cEntity;
        cEntity.cPointX = {9};
        cEntity.cPointY = {8};
        EXPECT_TRUE(cEntity.ReadFromStream(cStream));
        // The old list has one value and the record's has three, so the size alone tells which is
        // there. One byte short of iYList the third X value is incomplete and the old list must
        // stay whole, not be partly replaced.
        EXPECT_EQ(cEntity.cPointX.size(), iLength >= iYList ? 3u : 1u);
        EXPECT_EQ(cEntity.cPointY, std::vector<double>{8});
    }
    TListBuilder cHuge = Record(2, 0, 0);
    std::vector<std::uint8_t> cBytes = cHuge.Bytes();
    // Takes off both lists, 2 * 28 = 56 bytes, so that the record now ends where the X count
    // belongs.
    cBytes.resize(cBytes.size() - 2 * (4 + 3 * 8));
    TListBuilder cCount;
    // A count of 2^30 values would need 8 GiB, but only one value follows. The count has to be
    // held against the bytes that are left before room is made for the list.
    cCount.Int(1 << 30).Double(1);
    cBytes.insert(cBytes.end(), cCount.Bytes().begin(), cCount.Bytes().end());
    TMemoryStream cStream = StreamOf(cBytes);
    SCAMSplineCut cEntity = ThreePoints();
    EXPECT_TRUE(cEntity.ReadFromStream(cStream));
    EXPECT_EQ(cEntity.cPointX.size(), 3u);
}

// A valid cut, then one value off per row of the check: the boxes in order, the counts, the
// verdict and the one correction.
TEST(SplineCutCheckTest, EachRowWithItsMessage) {
    const std::string sPrefix = "SCAMSplineCut Settings check: ";
    struct SCase {
        const char* pName;
        std::function<void(SCAMSplineCut&)> fnChange;
        TTexts cMessages;
        int iErrors;
        int iWarnings;
        // Kept apart from the error count because one does not follow from the other: the row
        // "material below final" fails with no error and no warning counted, while "unequal lists"
        // passes with a warning.
        bool bPasses;
    };
    const SCase aCases[] = {
        {"valid", [](SCAMSplineCut&) {}, {}, 0, 0, true},
        {"cutter",
         [](SCAMSplineCut& c) { c.dCutterDiameter = 0.05; },
         {"cutter diameter < 0.1"},
         1,
         0,
         false},
        {"step down",
         [](SCAMSplineCut& c) { c.dStepDown = 0.0009; },
         {"Stepdown<0.001 not allowed"},
         1,
         0,
         false},
        {"side step",
         [](SCAMSplineCut& c) { c.dSideStep = -0.1; },
         {"Sidestep<0.0 not allowed"},
         1,
         0,
         false},
        {"tool",
         [](SCAMSplineCut& c) { c.iToolNumber = 21; },
         {"0<= Tool no <=20 required"},
         1,
         0,
         false},
        {"spindle",
         [](SCAMSplineCut& c) { c.iSpindleSpeed = 6001; },
         {"10<= Spindle Speed <=6000 required"},
         1,
         0,
         false},
        {"down feed",
         [](SCAMSplineCut& c) { c.iDownFeed = 9; },
         {"10<= Down Feed required"},
         1,
         0,
         false},
        {"across feed",
         [](SCAMSplineCut& c) { c.iAcrossFeed = 9; },
         {"10<= Across Feed required"},
         1,
         0,
         false},
        {"material below final",
         [](SCAMSplineCut& c) { c.dFinalZ = 1; },
         {"material Z < final cut Z"},
         0,
         0,
         false},
        {"gouge",
         [](SCAMSplineCut& c) { c.bGougeCheck = true; },
         {"Gouge checking not available in this version"},
         1,
         0,
         false},
        {"chord step",
         [](SCAMSplineCut& c) { c.dChordStep = 0.0009; },
         {"0.001<= Chord step required"},
         1,
         0,
         false},
        {"chord step not finite",
         [](SCAMSplineCut& c) { c.dChordStep = INFINITY; },
         {"0.001<= Chord step required"},
         1,
         0,
         false},
        {"unequal lists",
         [](SCAMSplineCut& c) { c.cPointY.push_back(5); },
         {"X and Y point lists of unequal length, the shorter is used"},
         0,
         1,
         true},
        {"one point",
         [](SCAMSplineCut& c) { c.cPointX.resize(1); },
         {"X and Y point lists of unequal length, the shorter is used",
          "at least two points required"},
         1,
         1,
         false},
        {"closed, three points",
         [](SCAMSplineCut& c) { c.bOpenCurve = false; },
         {"TAGenCurve.Setup: cannot fit closed curve through less than 4 points"},
         1,
         0,
         false},
        {"start",
         [](SCAMSplineCut& c) { c.iStartPoint = 4; },
         {"Illegal start point"},
         1,
         0,
         false},
        {"negative end",
         [](SCAMSplineCut& c) { c.iEndPoint = -1; },
         {"Illegal end point"},
         1,
         0,
         false},
        {"end beyond",
         [](SCAMSplineCut& c) { c.iEndPoint = 4; },
         {"Illegal end point"},
         1,
         0,
         false},
        // An open curve's range must run forward from the start to the end point.
        {"end at the start",
         [](SCAMSplineCut& c) { c.iStartPoint = c.iEndPoint = 2; },
         {"Illegal end point"},
         1,
         0,
         false},
        {"end before the start",
         [](SCAMSplineCut& c) {
             // Point numbers count from 1, and 0 stands for the curve's own start or end. That is
             // why a start at 3, the last point, is refused further down even with the end left at
             // 0: nothing remains to be cut.
             c.iStartPoint = 3;
             c.iEndPoint = 2;
         },
         {"Illegal end point"},
         1,
         0,
         false},
        {"start at the last point",
         [](SCAMSplineCut& c) { c.iStartPoint = 3; },
         {"Illegal end point"},
         1,
         0,
         false},
        {"end at a point coinciding with the start",
         [](SCAMSplineCut& c) {
             // Points 2 and 3 are both at (10, 5). Their numbers rise, but the stretch of curve
             // between them has no length, so comparing the numbers alone would let an empty range
             // through.
             c.cPointX = {0, 10, 10, 30};
             c.cPointY = {0, 5, 5, 0};
             c.iStartPoint = 2;
             c.iEndPoint = 3;
         },
         {"Illegal end point"},
         1,
         0,
         false},
        {"start 2, end 1, closed",
         [](SCAMSplineCut& c) {
             // The first corner is repeated as point 5 to close the curve. From point 2 the cut
             // goes on over the joint to point 1, along chords of 30 + 40 + 30 = 100 of the 140 in
             // all, so an end number below the start is valid here.
             c.cPointX = {0, 40, 40, 0, 0};
             c.cPointY = {0, 0, 30, 30, 0};
             c.bOpenCurve = false;
             c.iStartPoint = 2;
             c.iEndPoint = 1;
         },
         {},
         0,
         0,
         true},
        {"chord step far smaller than the curve",
         [](SCAMSplineCut& c) {
             // A step of 0.001 is itself allowed; the product is what fails. The chords add up to
             // about 107.7, which makes some 107,700 steps a level, and a depth of 10 in steps of
             // 0.5 makes 20 levels: over two million moves.
             c.dChordStep = 0.001;
             c.dFinalZ = -10;
             c.dStepDown = 0.5;
         },
         {"more than 1000000 moves required, chord step or step down too small"},
         1,
         0,
         false},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        // A new platform and a new entity for each row, so that neither boxes nor changed values
        // carry over to the next.
        TFakePlatform cPlatform;
        SCAMSplineCut cEntity = ThreePoints();
        sCase.fnChange(cEntity);
        // Starting from -1 shows that the check sets both counts itself, to 0 for a valid cut, and
        // does not add to what the caller passes in.
        int iErrors = -1;
        int iWarnings = -1;
        EXPECT_EQ(cEntity.CheckSettings(iErrors, iWarnings, true), sCase.bPasses);
        EXPECT_EQ(cEntity.SettingsOK, sCase.bPasses);
        // The prefix stands before every message of the check, even one that comes from the curve
        // and already begins with its own "TAGenCurve.Setup".
        TTexts cExpected;
        for (const std::string& sText : sCase.cMessages)
            cExpected.push_back(sPrefix + sText);
        EXPECT_EQ(cPlatform.Texts(), cExpected);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(iWarnings, sCase.iWarnings);
    }

    TFakePlatform cPlatform;
    SCAMSplineCut cEntity = ThreePoints();
    cEntity.dCutterDiameter = -3;
    int iErrors = 0;
    int iWarnings = 0;
    // With false as the last argument the check shows no box. It still raises the diameter to the
    // smallest allowed, 0.1, and still returns false: the correction does not turn this run into a
    // pass.
    EXPECT_FALSE(cEntity.CheckSettings(iErrors, iWarnings, false));
    EXPECT_EQ(cEntity.dCutterDiameter, 0.1);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(SplineCutTest, DefaultsAndTheManagersValues) {
    SCAMSplineCut cEntity;
    EXPECT_EQ(cEntity.EntityName, "Blank SplineCut");
    EXPECT_EQ(cEntity.StreamVersion, 2);
    EXPECT_EQ(std::string(SCAMSplineCut::kClass), "SCAMSplineCut");
    SManagerValues sValues;
    sValues.dSafeZ = 50;
    // The overrides bring the safe Z, which becomes the traverse height. The tool's diameter and
    // number are filled in only afterwards and reach the entity through TakeNewDefaults.
    cEntity.TakeOverrides(sValues);
    EXPECT_EQ(cEntity.dZTraverse, 50);
    EXPECT_EQ(cEntity.dCutterDiameter, 10);
    sValues.dToolDiameter = 6;
    sValues.iToolNumber = 4;
    cEntity.TakeNewDefaults(sValues);
    EXPECT_EQ(cEntity.dCutterDiameter, 6);
    EXPECT_EQ(cEntity.iToolNumber, 4);
}

} // namespace

namespace {

using TPairs = std::vector<std::pair<double, double>>;

// Pairs compare with == and are printed by the test library when a comparison fails.
TPairs PairsOf(const std::vector<SPoint2>& cPoints) {
    TPairs cPairs;
    for (const SPoint2& sPoint : cPoints)
        cPairs.emplace_back(sPoint.x, sPoint.y);
    return cPairs;
}

// Runs the reader on text held in memory, so the line format can be tested without a file or a
// dialog. The source is rewound before the reader gets it.
TPairs PointsOfText(const std::string& sText) {
    TMemoryStream cText(sText);
    bool bOk = false;
    TSequStream cSource(cText, "points.txt", bOk);
    cSource.Rewind();
    return PairsOf(ReadSplinePoints(cSource));
}

TEST(SplinePointImportTest, ReadsTwoNumbersALineUntilOneIsMissing) {
    struct SCase {
        const char* pName;
        // A std::string and not a character pointer, because the binary row contains a zero byte
        // and gives its length, 6, explicitly.
        std::string sText;
        TPairs cPoints;
        std::size_t iBoxes;
    };
    // Blank lines are skipped, and a last line without a line end still counts. The first other
    // line without two numbers ends the reading with one box: the points before it are kept, and
    // the good line "6 7" after it is not reached. An empty text is no error and shows no box.
    const SCase aCases[] = {
        {"blanks, tabs, blank lines and more after the numbers",
         "1 2\r\n\r\n   \t \r\n  3.5\t-4 extra\r\n\t-0.25 1e2\n7 8",
         {{1, 2}, {3.5, -4}, {-0.25, 100}, {7, 8}},
         0},
        {"not a number", "1 2\r\n5 x\r\n6 7\r\n", {{1, 2}}, 1},
        {"one number", "1 2\r\n5\r\n6 7\r\n", {{1, 2}}, 1},
        {"nothing", "", {}, 0},
        {"binary", std::string("\x01\x02\x00\xff 3", 6), {}, 1},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        EXPECT_EQ(PointsOfText(sCase.sText), sCase.cPoints);
        EXPECT_EQ(cPlatform.cBoxes.size(), sCase.iBoxes);
    }
}

TEST(SplinePointImportTest, AsksForTheFile) {
    TFakePlatform cPlatform;
    TScratchFolder cFolder("spline_points");
    cFolder.WriteFile("curve.dat", "0 0\r\n10 5\r\n");
    // One answer for each of the three calls below, in this order: no file chosen, a good file, a
    // file that does not exist.
    cPlatform.cDialogPaths = {"", cFolder.PathOf("curve.dat"), cFolder.PathOf("missing.dat")};
    // A point that is in none of the files, to tell a list left alone from one that was replaced.
    std::vector<SPoint2> cPoints = {{9, 9}};
    EXPECT_FALSE(ImportSplinePoints(cPoints));
    EXPECT_EQ(cPoints.size(), 1u);
    EXPECT_TRUE(ImportSplinePoints(cPoints));
    EXPECT_EQ(PairsOf(cPoints), (TPairs{{0, 0}, {10, 5}}));
    // True means that a file was chosen, not that it gave points: for the missing file the two
    // points read before are replaced by an empty list, without a box. A caller that needs points
    // has to look at the list as well.
    EXPECT_TRUE(ImportSplinePoints(cPoints));
    EXPECT_TRUE(cPoints.empty());
    ASSERT_EQ(cPlatform.cDialogs.size(), 3u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select spline data file");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

} // namespace
