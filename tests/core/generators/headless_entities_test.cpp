// A whole job as varnet-gen runs it: an entity list of every type that has a class, read from
// its file bytes, generated without windows, and the program checked like a typed one.
#include "generators/headless_entities.h"

#include "cam/drilled_holes.h"
#include "cam/entity_list_file.h"
#include "cam/entity_manager.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "fake_platform.h"
#include "generators/engraving.h"
#include "generators/header_generator.h"
#include "generators/hpgl_settings.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class TEntity>
SCAMEntity ElementOf(int iType, TEntity& cEntity) {
    SCAMEntity sElement;
    sElement.TypeCode = iType;
    sElement.EntityName = kCAMEntityTypes[static_cast<std::size_t>(iType)].pLabel;
    cEntity.WriteToStream(sElement.RecordBytes);
    return sElement;
}

// Header (safe Z 50, tool 1: Mark Century has no other), speed and feed, tool 1 of 10 mm, a 40 x 30
// pocket 7 deep, a spline cut 3 deep along eight points, in Meldas a slot of manually entered
// code 3 deep in steps of 1.5 (its lines are written as they stand, so in one dialect), an
// array of 3 x 4 holes drilled with the tool change's drill, 6 holes on a pitch circle, a milled
// hole, "Varnet 2026" engraved in two lines at two angles, an HPGL import of a square and a
// circle (pens 1 and 2) 2 mm deep with tool 1, footer.
std::string JobList(int iControllerType) {
    SEntityList sList;
    sList.iControllerType = iControllerType;

    SetUpStruct sSetUp;
    sSetUp.iTool = 1;
    sSetUp.dSafeZ = 50;
    SCAMEntity sHeader;
    sHeader.TypeCode = kEntityHeader;
    sHeader.EntityName = sSetUp.sDescription;
    WriteHeaderRecord(sHeader.RecordBytes, sSetUp);
    sList.cEntities.push_back(std::move(sHeader));

    TCAMMillSpeedFeed cSpeedFeed;
    sList.cEntities.push_back(ElementOf(kEntitySpeedFeed, cSpeedFeed));

    TCAMToolChange cTool;
    cTool.iToolNumber = 1;
    cTool.dSafeZ = 50;
    sList.cEntities.push_back(ElementOf(kEntityToolChange, cTool));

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
    cPocket.iToolNumber = 1;
    cPocket.iSpindleSpeed = 2000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 400;
    sList.cEntities.push_back(ElementOf(kEntityPocket, cPocket));

    SCAMSplineCut cSpline;
    cSpline.cPointX = {0, 12, 20, 21, 35, 50, 58, 70};
    cSpline.cPointY = {0, 5, 18, 30, 33, 20, 21, 40};
    cSpline.dFinalZ = -3;
    sList.cEntities.push_back(ElementOf(kEntitySplineCut, cSpline));

    if (iControllerType == kMeldas) {
        SCAMManualCode cCode;
        for (const char* pLine : {"G01 X80. Y0.", "G01 X80. Y30."})
            cCode.cCodeLines.Add(pLine);
        cCode.bAddDownStep = true;
        cCode.dStepDown = 1.5;
        cCode.dFinalZ = -3;
        cCode.dXStart = 80;
        cCode.iToolNumber = 1;
        sList.cEntities.push_back(ElementOf(kEntityManualCode, cCode));
    }

    TCAMHoleDrilled cArray;
    cArray.cFirstX = {-30};
    cArray.cFirstY = {-20};
    cArray.iRows = 3;
    cArray.dRowSpacing = 10;
    cArray.iColumns = 4;
    cArray.dColumnSpacing = 12;
    cArray.dZ2 = -8;
    cArray.dStepDown = 3;
    cArray.iSpindleSpeed = 1200;
    cArray.iDownFeed = 80;
    sList.cEntities.push_back(ElementOf(kEntityHoleArray, cArray));

    TCAMHoleDrilledPCD cPCD;
    cPCD.dXC = 20;
    cPCD.dYC = 15;
    cPCD.dPCD = 24;
    cPCD.iNumberOfHoles = 6;
    cPCD.dStartAngle = 30;
    cPCD.dZ2 = -4;
    cPCD.dStepDown = 1.5;
    cPCD.dDrillDiameter = 5;
    cPCD.dZTraverse = 50;
    cPCD.iToolNumber = 1;
    sList.cEntities.push_back(ElementOf(kEntityHolesOnPCD, cPCD));

    // A round hole 3 deep with a side step, after the manual code where there is one.
    TCAMHoleMilled cHole;
    cHole.dX1 = 60;
    cHole.dY1 = 50;
    cHole.dZ2 = -3;
    cHole.dSideStep = 0.5;
    sList.cEntities.push_back(ElementOf(kEntityMilledHole, cHole));

    TCAMEngraving cEngraving;
    cEngraving.EntityName = "Plate";
    for (const char* pText : {"Varnet", "2026"}) {
        cEngraving.AddLine();
        cEngraving.cLines.back().Text = pText;
        cEngraving.cLines.back().Tool = 1;
    }
    cEngraving.Line(1).XRef = 5;
    cEngraving.Line(1).YRef = 45;
    cEngraving.Line(2).Angle = 15;
    sList.cEntities.push_back(ElementOf(kEntityEngraving, cEngraving));

    SHPGLSettings sHPGL;
    sHPGL.sHPGLFile = VARNET_FIXTURES "/gen/hpgl/twopen.plt";
    sHPGL.iXOffset = 100000;
    for (const int iPen : {1, 2}) {
        HPGLCutStruct sCut;
        sCut.iPen = iPen;
        sCut.iTool = 1;
        sCut.dZTravers = 20;
        sCut.dZFinally = -2;
        sHPGL.cCuts.push_back(sCut);
    }
    SCAMEntity sHPGLImport;
    sHPGLImport.TypeCode = kEntityHPGLImport;
    sHPGLImport.EntityName = "twopen.plt";
    WriteHPGLSettings(sHPGLImport.RecordBytes, sHPGL);
    sList.cEntities.push_back(std::move(sHPGLImport));

    SCAMEntity sFooter;
    sFooter.TypeCode = kEntityFooter;
    sFooter.EntityName = " ";
    sList.cEntities.push_back(std::move(sFooter));

    TMemoryStream cFile;
    WriteEntityList(cFile, sList);
    return cFile.Text();
}

TEST(HeadlessEntitiesTest, EveryTypeWithAClassGeneratesAProgramThatChecksClean) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        SCOPED_TRACE(iType);
        TFakePlatform cPlatform;
        THeadlessEntityDialogs cDialogs;
        TEntityManager cManager(cDialogs.Header(), cDialogs.Registry());
        TMemoryStream cFile(JobList(iType));
        ASSERT_EQ(cManager.ReadList(cFile).eResult, EListRead::Whole);

        TVectorMessageList cMessages;
        TMemoryStream cProgram;
        // A tool change asks Mark Century for a T word it does not have, as the engine says;
        // the manual code is marked out where it stands.
        const bool bMeldas = iType == kMeldas;
        EXPECT_TRUE(cManager.GenerateList(cMessages, cProgram));
        const std::vector<std::string> cExpected =
            bMeldas
                ? std::vector<std::string>{" Info about line 446: Start of manually entered code",
                                           " Info about line 457: End of manually entered code"}
                : std::vector<std::string>{
                      "   Error in line 9: Tool number not allowed by controller type"};
        EXPECT_EQ(cMessages.Lines(), cExpected);
        const std::string sProgram = cProgram.Text();
        // Every entity but the header and footer begins with its own sequence number.
        for (const char* pNumber : {"N1001", "N1002", "N1003", "N1004", "N1005", "N1006", "N1007",
                                    "N1008", bMeldas ? "N1010" : "N1009"})
            EXPECT_NE(sProgram.find(pNumber), std::string::npos) << pNumber;

        TMemoryStream cText(sProgram);
        bool bOpened = false;
        TSequStream cSource(cText, "job.nc", bOpened);
        TVectorMessageList cCheck;
        TACheckAndOutput cEngine(&cCheck, nullptr, iType);
        SCheckOptions sOptions;
        sOptions.iInputType = iType;
        sOptions.bCheckDangerousRapids = true;
        EXPECT_TRUE(CheckProgram(cEngine, cSource, sOptions));
        EXPECT_EQ(cEngine.Reporter().Counts().iErrors, 0);
        EXPECT_EQ(cEngine.Reporter().Counts().iWarnings, 0) << sProgram;
        EXPECT_TRUE(cPlatform.cBoxes.empty());
    }
}

} // namespace
