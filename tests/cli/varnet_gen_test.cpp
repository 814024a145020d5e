// varnet-gen run as a program on copies of the entity list fixtures: the generated programs
// against their goldens in both dialects, --selected, --list, --dump-json read back with a JSON
// parser, --check, an HPGL import whose drawing moved with its list, and the exit status of
// lists and command lines it refuses.
#include "cam/drilled_holes.h"
#include "cam/entity_list_file.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "generators/engraving.h"
#include "generators/header_generator.h"
#include "generators/hpgl_settings.h"
#include "program_run.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGenFixtures = fs::path(VARNET_FIXTURES) / "gen";

// Each test works in a folder of its own: the lists are copied there and the program runs there,
// so the programs and backups it writes land beside the copies and the fixtures stay as they are
// for the goldens to be read from.
class TVarnetGenTest : public ::testing::Test {
protected:
    // The folder has to exist before the copies go in, since copy_file creates no directories. A
    // list that a new test names must be added here or written by the test itself.
    void SetUp() override {
        fs::create_directory(cDir);
        for (const char* pName : {"bracket.ncl", "mixed.ncl", "damaged.ncl"})
            fs::copy_file(kGenFixtures / pName, cDir / pName);
    }
    // The arguments can name files without a path because the program is started with cDir as its
    // folder; the messages then carry bare names too, which the expected texts rely on.
    SProgramRun Run(const std::vector<std::string>& cArgs) const {
        // Built forwards: GCC's link-time overread check misreads an insert at the front.
        std::vector<std::string> cCommand{VARNET_GEN_BIN};
        cCommand.insert(cCommand.end(), cArgs.begin(), cArgs.end());
        return RunProgram(cCommand, cDir);
    }
    std::string Written(const std::string& sName) const { return ReadBytes(cDir / sName); }

    // Must stay declared above cDir: members are initialised in declaration order, and the
    // initialiser of cDir asks cFolder for its path.
    TScratchFolder cFolder{"varnet_gen"};
    fs::path cDir = cFolder.Folder() / "work";
};

TEST_F(TVarnetGenTest, GeneratesTheListBesideItInEitherDialect) {
    struct SCase {
        const char* pName;
        std::vector<std::string> cArgs;
        const char* pProgram;
        const char* pGolden;
        // Exit status 1 goes with a program that was still written: the Mark Century case reports
        // the refused tool number and yet has a golden to match.
        int iExit;
        std::string sOut;
    };
    // The cases share one folder, so each writes to an output name of its own. None can pass by
    // finding the program an earlier case left behind.
    const SCase aCases[] = {
        {"the list's own (Meldas)", {"bracket.ncl"}, "bracket.nc", "bracket.meldas.nc", 0, ""},
        {"Mark Century",
         {"--controller", "Mark-Century", "-o", "mc.nc", "bracket.ncl"},
         "mc.nc",
         "bracket.mark_century.nc",
         1,
         "   Error in line 7: Tool number not allowed by controller type\n"},
        // The header is selected: header, tool change and footer are all there is.
        {"the header selected",
         {"--selected", "1", "--output", "one.nc", "bracket.ncl"},
         "one.nc",
         "bracket.meldas.nc",
         0,
         ""},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        const SProgramRun sRun = Run(sCase.cArgs);
        EXPECT_EQ(sRun.iExit, sCase.iExit);
        EXPECT_EQ(sRun.sOut, sCase.sOut);
        // What the generator finds in the list goes to standard output, even with exit status 1;
        // standard error is left for refusals, as RefusedListsAndCommandLines expects.
        EXPECT_EQ(sRun.sErr, "");
        EXPECT_EQ(Written(sCase.pProgram), ReadBytes(kGenFixtures / sCase.pGolden));
    }
}

TEST_F(TVarnetGenTest, AnExistingProgramIsKeptAsItsBackup) {
    // The old program has to be there before the run. Its text differs from the golden, so the two
    // comparisons below tell a true backup from a copy of the new program.
    cFolder.WriteFile("work/bracket.nc", "older");
    EXPECT_EQ(Run({"bracket.ncl"}).iExit, 0);
    EXPECT_EQ(Written("bracket.BAK"), "older");
    EXPECT_EQ(Written("bracket.nc"), ReadBytes(kGenFixtures / "bracket.meldas.nc"));
}

// The disk segment pocket has no class: its sequence number is there, it generates nothing and
// says so;
// the unknown entry is neither selected nor context.
TEST_F(TVarnetGenTest, TheSelectedEntityComesWithItsContext) {
    // Entities are counted from 1 in the order --list shows, so 3 is the pocket P1, and the
    // header, tool change and footer are its context. One warning is enough for exit status 1.
    const SProgramRun sRun = Run({"--selected", "3", "--format", "gcc", "mixed.ncl"});
    EXPECT_EQ(sRun.iExit, 1);
    EXPECT_EQ(sRun.sOut, "mixed.ncl:13: warning: Entity \"P1\" generates nothing: \"Disk segment "
                         "shaped pocket\" entities are not available yet\n");
    const std::string sProgram = Written("mixed.nc");
    // N1001 belongs to the tool change and N1002 to the pocket. N9900 following N1002 directly
    // shows that the pocket put nothing between its number and the end of the program.
    EXPECT_NE(sProgram.find("\r\nN1001 \r\nM06 T01 \r\nN1002 \r\nN9900 \r\n"), std::string::npos);
    // A third number would mean that the unknown entry, fourth in the list, had been taken along.
    EXPECT_EQ(sProgram.find("N1003"), std::string::npos);
}

TEST_F(TVarnetGenTest, ListsAndDumpsWithoutGenerating) {
    const SProgramRun sList = Run({"--list", "mixed.ncl"});
    EXPECT_EQ(sList.iExit, 0);
    // The columns are the number for --selected, the type, the name and the size of the record,
    // parted by tabs. The footer's name is a single blank and its record is empty.
    EXPECT_EQ(
        sList.sOut,
        "1\tHeader\tBRACKET\t72\n2\tTool change\tT1 8mm\t80\n3\tDisk segment shaped pocket\tP1\t4\n"
        "4\tUnknown\tS1\t2\n5\tFooter\t \t0\n");

    const SProgramRun sDump = Run({"--dump-json", "mixed.ncl"});
    EXPECT_EQ(sDump.iExit, 0);
    const nlohmann::json cList = nlohmann::json::parse(sDump.sOut);
    EXPECT_EQ(cList["controller"], "Meldas");
    // An assertion that stops the test, because indexing a const JSON array beyond its end is
    // undefined behaviour and the lines below go up to index 4.
    ASSERT_EQ(cList["entities"].size(), 5u);
    const nlohmann::json& cHeader = cList["entities"][0];
    EXPECT_EQ(cHeader["type"], "Header");
    EXPECT_EQ(cHeader["fields"]["program_number"], 47110);
    EXPECT_EQ(cHeader["fields"]["safe_z"], 50.0);
    const nlohmann::json& cTool = cList["entities"][1];
    EXPECT_EQ(cTool["type_code"], 3);
    EXPECT_EQ(cTool["fields"]["diameter"], 8.0);
    EXPECT_EQ(cTool["fields"]["tool_type"], "Endmill");
    // A type without a class still has its entry in the dump, with null in place of the fields.
    EXPECT_TRUE(cList["entities"][2]["fields"].is_null());
    EXPECT_EQ(cList["entities"][3]["type"], "Unknown");
    // The type reads Unknown, but the name stored in the list is kept beside it, so the reader can
    // see what the entry was.
    EXPECT_EQ(cList["entities"][3]["stored_type"], "Slot");
    EXPECT_EQ(cList["entities"][4]["record_size"], 0);
    // Covers both runs above, since neither --list nor --dump-json may leave a program behind.
    EXPECT_FALSE(fs::exists(cDir / "mixed.nc"));
}

TEST_F(TVarnetGenTest, CheckPrintsTheChecksMessagesToo) {
    const SProgramRun sRun = Run({"--check", "--format", "json", "bracket.ncl"});
    EXPECT_EQ(sRun.iExit, 0);
    const nlohmann::json cResults = nlohmann::json::parse(sRun.sOut);
    // Two results: the list as it was generated, then the program made from it.
    ASSERT_EQ(cResults.size(), 2u);
    EXPECT_EQ(cResults[0]["file"], "bracket.ncl");
    EXPECT_EQ(cResults[0]["verdict"], true);
    EXPECT_EQ(cResults[1]["file"], "bracket.nc");
    EXPECT_EQ(cResults[1]["verdict"], true);
    EXPECT_EQ(cResults[1]["counts"]["errors"], 0);
    // With an error count of 0 these are messages that do not count as errors; they must reach the
    // output as well.
    EXPECT_FALSE(cResults[1]["messages"].empty());
}

// A header, the entity types that came after the tool change and a footer, written by their own
// writers: their fields in the dump, and the program generated and checked without an error.
TEST_F(TVarnetGenTest, EntitiesAfterTheToolChangeAreDumpedAndGenerated) {
    SEntityList sList;
    // Takes any entity class with a WriteToStream, so the record bytes come from the class itself.
    // The name is made from the type code, and the order of the calls is the order in the list,
    // which the dump indices below depend on.
    const auto fnAdd = [&](int iType, auto& cEntity) {
        SCAMEntity sElement;
        sElement.TypeCode = iType;
        sElement.EntityName = "E" + std::to_string(iType);
        cEntity.WriteToStream(sElement.RecordBytes);
        sList.cEntities.push_back(std::move(sElement));
    };
    SCAMEntity sHeader;
    sHeader.TypeCode = kEntityHeader;
    WriteHeaderRecord(sHeader.RecordBytes, SetUpStruct{});
    sList.cEntities.push_back(std::move(sHeader));
    TCAMMillSpeedFeed cSpeedFeed;
    // Called for its effect on the material list: the found entry becomes the current one, which
    // the dump shows as job_material.
    cSpeedFeed.cJobMaterials.Find("Bronze");
    fnAdd(kEntitySpeedFeed, cSpeedFeed);
    TCAMPocket cPocket;
    cPocket.dX2 = 40;
    cPocket.dY2 = 30;
    cPocket.dZ2 = -4;
    cPocket.dStepOver = 4;
    cPocket.dLastCutStepOver = 0.5;
    fnAdd(kEntityPocket, cPocket);
    SCAMSplineCut cSpline;
    cSpline.cPointX = {0, 20, 40};
    cSpline.cPointY = {0, 10, 0};
    cSpline.dFinalZ = -1;
    fnAdd(kEntitySplineCut, cSpline);
    TCAMHoleMilled cHole;
    cHole.bRound = false;
    cHole.dX2 = 30;
    cHole.dY2 = 20;
    fnAdd(kEntityMilledHole, cHole);
    SCAMManualCode cCode;
    cCode.cCodeLines.Add("G01 X5. Y5.");
    fnAdd(kEntityManualCode, cCode);
    TCAMHoleDrilled cArray;
    // The coordinates pair up by index: first holes at (5, 5) and (35, 5). Two rows 20 apart put
    // the second pair at Y25, which is looked for in the program below.
    cArray.cFirstX = {5, 35};
    cArray.cFirstY = {5, 5};
    cArray.iRows = 2;
    cArray.dRowSpacing = 20;
    cArray.dZ2 = -6;
    cArray.dStepDown = 2;
    cArray.iSpindleSpeed = 1500;
    cArray.iDownFeed = 80;
    fnAdd(kEntityHoleArray, cArray);
    TCAMHoleDrilledPCD cPCD;
    cPCD.dXC = 20;
    cPCD.dYC = 15;
    cPCD.dPCD = 20;
    cPCD.iNumberOfHoles = 6;
    cPCD.dZ2 = -3;
    cPCD.dStepDown = 1;
    cPCD.dDrillDiameter = 4;
    fnAdd(kEntityHolesOnPCD, cPCD);
    TCAMEngraving cEngraving;
    // Goes into the record itself, apart from the name fnAdd gives the list entry; the dump shows
    // it among the fields.
    cEngraving.EntityName = "Plate";
    // A line must be added before Line(1) can be filled in. Lines count from 1 here but from 0 in
    // the dump.
    cEngraving.AddLine();
    cEngraving.Line(1).Text = "Varnet";
    cEngraving.Line(1).Angle = 15;
    fnAdd(kEntityEngraving, cEngraving);
    SCAMEntity sFooter;
    sFooter.TypeCode = kEntityFooter;
    sList.cEntities.push_back(std::move(sFooter));
    TMemoryStream cFile;
    WriteEntityList(cFile, sList);
    cFolder.WriteFile("work/job.ncl", cFile.Text());

    const SProgramRun sDump = Run({"--dump-json", "job.ncl"});
    ASSERT_EQ(sDump.iExit, 0) << sDump.sErr;
    // Held by value: the parsed document is a temporary, and a reference into it would dangle
    // after this statement.
    const nlohmann::json cEntities = nlohmann::json::parse(sDump.sOut)["entities"];
    // The header, eight entities through fnAdd and the footer.
    ASSERT_EQ(cEntities.size(), 10u);
    EXPECT_EQ(cEntities[1]["fields"]["job_material"], "Bronze");
    EXPECT_EQ(cEntities[2]["fields"]["x2"], 40.0);
    EXPECT_EQ(cEntities[2]["fields"]["z2"], -4.0);
    EXPECT_EQ(cEntities[3]["fields"]["points_y"], (std::vector<double>{0, 10, 0}));
    EXPECT_EQ(cEntities[3]["fields"]["final_z"], -1.0);
    EXPECT_EQ(cEntities[4]["fields"]["round"], false);
    EXPECT_EQ(cEntities[4]["fields"]["y2"], 20.0);
    // Not set above, so this is the default the class wrote into its record.
    EXPECT_EQ(cEntities[4]["fields"]["step_down"], 1.0);
    EXPECT_EQ(cEntities[5]["fields"]["code_lines"], (std::vector<std::string>{"G01 X5. Y5."}));
    EXPECT_EQ(cEntities[5]["fields"]["add_down_step"], false);
    EXPECT_EQ(cEntities[6]["fields"]["first_holes_x"], (std::vector<double>{5, 35}));
    EXPECT_EQ(cEntities[6]["fields"]["rows"], 2);
    EXPECT_EQ(cEntities[7]["fields"]["number_of_holes"], 6);
    EXPECT_EQ(cEntities[7]["fields"]["drill_diameter"], 4.0);
    EXPECT_EQ(cEntities[8]["fields"]["EntityName"], "Plate");
    EXPECT_EQ(cEntities[8]["fields"]["lines"][0]["text"], "Varnet");
    EXPECT_EQ(cEntities[8]["fields"]["lines"][0]["angle"], 15.0);

    const SProgramRun sRun = Run({"--check", "--format", "json", "job.ncl"});
    const nlohmann::json cResults = nlohmann::json::parse(sRun.sOut);
    ASSERT_EQ(cResults.size(), 2u);
    EXPECT_EQ(cResults[1]["counts"]["errors"], 0) << sRun.sOut;
    // The holes of the array's second row.
    EXPECT_NE(Written("job.nc").find("X5. Y25. "), std::string::npos);
    // The second hole of a row has the same Y, which is not repeated, so X35. stands alone in its
    // block.
    EXPECT_NE(Written("job.nc").find("\r\n    X35. \r\n"), std::string::npos);
    // One number for each entity between header and footer. The line break in front and the blank
    // behind keep a number from matching inside another word.
    for (const char* pNumber : {"\r\nN1001 ", "\r\nN1002 ", "\r\nN1003 ", "\r\nN1004 ",
                                "\r\nN1005 ", "\r\nN1006 ", "\r\nN1007 ", "\r\nN1008 "})
        EXPECT_NE(Written("job.nc").find(pNumber), std::string::npos) << pNumber;
}

TEST_F(TVarnetGenTest, HPGLImportFindsItsDrawingBesideAMovedList) {
    fs::copy_file(kGenFixtures / "hpgl" / "twopen.plt", cDir / "twopen.plt");
    SEntityList sList;
    SCAMEntity sHeader;
    sHeader.TypeCode = kEntityHeader;
    WriteHeaderRecord(sHeader.RecordBytes, SetUpStruct{});
    sList.cEntities.push_back(std::move(sHeader));
    SHPGLSettings sSettings;
    // Where the list was made; the drawing came along beside it.
    sSettings.sHPGLFile = "/home/teacher/sign/twopen.plt";
    // A quarter turn takes (x, y) to (-y, x), so (50.8, 63.5) lands on (-63.5, 50.8).
    sSettings.dRotation = 90;
    HPGLCutStruct sCut;
    sCut.iPen = 2;
    sCut.dZFinally = -1;
    sSettings.cCuts = {sCut};
    SCAMEntity sImport;
    sImport.TypeCode = kEntityHPGLImport;
    sImport.EntityName = "twopen.plt";
    WriteHPGLSettings(sImport.RecordBytes, sSettings);
    sList.cEntities.push_back(std::move(sImport));
    SCAMEntity sFooter;
    sFooter.TypeCode = kEntityFooter;
    sList.cEntities.push_back(std::move(sFooter));
    TMemoryStream cFile;
    WriteEntityList(cFile, sList);
    cFolder.WriteFile("work/sign.ncl", cFile.Text());

    const SProgramRun sDump = Run({"--dump-json", "sign.ncl"});
    ASSERT_EQ(sDump.iExit, 0) << sDump.sErr;
    const nlohmann::json cFields = nlohmann::json::parse(sDump.sOut)["entities"][1]["fields"];
    // The stored path is dumped unchanged, although no drawing is expected there; finding the one
    // beside the list is left to the run below.
    EXPECT_EQ(cFields["hpgl_file"], "/home/teacher/sign/twopen.plt");
    EXPECT_EQ(cFields["rotation"], 90.0);
    EXPECT_EQ(cFields["cuts"][0]["pen"], 2);
    EXPECT_EQ(cFields["cuts"][0]["z_finally"], -1.0);

    const SProgramRun sRun = Run({"--check", "sign.ncl"});
    EXPECT_EQ(sRun.iExit, 0) << sRun.sOut << sRun.sErr;
    // The circle of pen 2 turned a quarter: its top point (50.8, 63.5) mm comes to.
    EXPECT_NE(Written("sign.nc").find("X-63.5"), std::string::npos) << Written("sign.nc");
}

TEST_F(TVarnetGenTest, RefusedListsAndCommandLines) {
    struct SCase {
        const char* pName;
        std::vector<std::string> cArgs;
        std::string sErr; // its start
    };
    // Lists that cannot be read stand beside options that cannot be met. The 0 and the 4 on a list
    // of three try both ends of the range for --selected.
    const SCase aCases[] = {
        {"damaged", {"damaged.ncl"}, "Error: Entity list file ends early: 1 of 3 entities read"},
        {"missing", {"none.ncl"}, "Error: none.ncl does not exists."},
        {"selected beyond the list",
         {"--selected", "4", "bracket.ncl"},
         "Error: --selected 4: the list holds 3 entities"},
        {"selected 0", {"--selected", "0", "bracket.ncl"}, "--selected"},
        {"an unknown controller", {"--controller", "fanuc", "bracket.ncl"}, "--controller"},
        {"the list as output", {"-o", "bracket.ncl", "bracket.ncl"}, "--output"},
        {"a dump that writes", {"--dump-json", "-o", "x.nc", "bracket.ncl"}, "--output excludes"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        const SProgramRun sRun = Run(sCase.cArgs);
        // Status 2 marks a refusal, apart from the 1 of a program written with messages.
        EXPECT_EQ(sRun.iExit, 2);
        // Compares the start alone. A shorter message makes substr return less and the comparison
        // fail, without throwing.
        EXPECT_EQ(sRun.sErr.substr(0, sCase.sErr.size()), sCase.sErr) << sRun.sErr;
        EXPECT_FALSE(fs::exists(cDir / "damaged.nc"));
        EXPECT_FALSE(fs::exists(cDir / "bracket.nc"));
    }
    // Matters for the case that names the list as its own output: the refusal must come before the
    // file is opened for writing.
    EXPECT_EQ(Written("bracket.ncl"), ReadBytes(kGenFixtures / "bracket.ncl"));
}

} // namespace
