// Explanations of hand-written lines in both dialects: meanings, admission on the line, refusal
// reasons in the check's own words, and the line's findings picked from a message list.
#include "step/line_explanation.h"

#include "engine/controller_rules.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected word of a line. sRefusal is empty for an admitted word and otherwise holds the full
// message text, so rewording a message of the check also means changing it here.
struct SWordCase {
    std::string sText; // SWordExplanation::Text()
    bool bAdmitted;
    std::string sRefusal;
};

// A line with the context it is explained in. iPlane is the plane in force before the line: with 1
// an arc is described in the XY plane, with kUnset the text says that the plane is not yet set.
// cWords follows the order of the words on the line.
struct SLineCase {
    const char* pName;
    int iType;
    int iPlane;
    std::string sLine;
    std::vector<SWordCase> cWords;
};

// Coordinates and feeds appear with three decimals whatever was written, so Y-5.5 gives -5.500 and
// J0 gives 0.000, while S1200 stays a whole number. A refused word keeps its meaning if the
// dialect has one: G55 is still work offset 2 although no rule admits it. Parts that yield no
// word, such as the skip slash, the overridden M03 and the closing $, are simply absent from
// cWords. M08 is in both dialects with different meanings, so a row only holds for its iType.
const SLineCase kCases[] = {
    {"ArcWithFeed",
     kMeldas,
     1,
     "N10 G02 X10. Y-5.5 I5. J0 F300.",
     {{"N10: line number 10", true, ""},
      {"G02: clockwise arc in the XY plane, modal (motion)", true, ""},
      {"X10.: X coordinate 10.000", true, ""},
      {"Y-5.5: Y coordinate -5.500", true, ""},
      {"I5.: arc centre offset along X from the start point 5.000", true, ""},
      {"J0: arc centre offset along Y from the start point 0.000", true, ""},
      {"F300.: feed rate (mm/min) 300.000", true, ""}}},
    {"ArcInAnUnsetPlane",
     kMeldas,
     kUnset,
     "G03 X1. R1.",
     {{"G03: counter-clockwise arc in the contouring (not yet set) plane, modal (motion)", true,
       ""},
      {"X1.: X coordinate 1.000", true, ""},
      {"R1.: arc radius, or the R level of a drilling cycle 1.000", true, ""}}},
    {"MotionWithAnotherGCode",
     kMeldas,
     1,
     "G00 G90 Z5.",
     {{"G00: rapid traverse to the end point, modal (motion)", true, ""},
      {"G90: absolute coordinates, modal (absolute or relative)", false,
       "Code G90 may not occur with G0"},
      {"Z5.: Z coordinate 5.000", true, ""}}},
    {"CompanionsShareTheLine",
     kMeldas,
     1,
     "G90 G80 G40",
     {{"G90: absolute coordinates, modal (absolute or relative)", true, ""},
      {"G80: cancel the canned cycle, modal (canned cycle)", true, ""},
      {"G40: cancel cutter diameter compensation, modal (diameter compensation)", true, ""}}},
    {"WorkOffsetWithoutARule",
     kMeldas,
     1,
     "G55",
     {{"G55: work offset 2, modal (work offset)", false,
       "No rules for Code G55 defined.  Code is ignored."}}},
    // The check reads one M word a line in this dialect: the last one written.
    {"SecondMCodeAsTheCheckReadsIt",
     kMeldas,
     1,
     "/ M03 S1200 M08 (start)",
     {{"S1200: spindle speed (rev/min) 1200", true, ""},
      {"M08: coolant on, modal (coolant)", true, ""},
      {"start: comment", true, ""}}},
    {"MarkCenturyWordsAndCodes",
     kMarkCentury,
     1,
     "N20 S500 M08$",
     {{"N20: line number 20", true, ""},
      {"S500: not a word of Mark Century", false, "Illegal S-block encountered"},
      {"M08: spindle direction counter-clockwise, for the next M06, modal (spindle)", true, ""}}},
    {"MarkCenturyUnknownCodes",
     kMarkCentury,
     1,
     "N30 G43 M05$",
     {{"N30: line number 30", true, ""},
      {"G43: not a code of Mark Century", false,
       "No rules for Code G43 defined.  Code is ignored."},
      {"M05: not a code of Mark Century", false, "Unknown M-code M05 ignored."}}},
    {"DwellActsOnce",
     kMeldas,
     1,
     "G04 X2.",
     {{"G04: dwell for the time in the X word (seconds), once (non-modal)", true, ""},
      {"X2.: X coordinate 2.000", true, ""}}},
};

class TLineExplanation : public ::testing::TestWithParam<SLineCase> {};

TEST_P(TLineExplanation, ExplainsEveryWord) {
    const SLineCase& sCase = GetParam();
    const SLineExplanation sExplanation = ExplainLine(sCase.sLine, sCase.iType, sCase.iPlane);
    // An equal count shows that no extra word was reported, and it must hold before the loop,
    // which indexes the explanation by the expected words.
    ASSERT_EQ(sExplanation.cWords.size(), sCase.cWords.size());
    for (std::size_t i = 0; i < sCase.cWords.size(); ++i) {
        const SWordExplanation& sWord = sExplanation.cWords[i];
        EXPECT_EQ(sWord.Text(), sCase.cWords[i].sText);
        EXPECT_EQ(sWord.bAdmitted, sCase.cWords[i].bAdmitted) << sWord.sWord;
        EXPECT_EQ(sWord.sRefusal, sCase.cWords[i].sRefusal) << sWord.sWord;
    }
}

// pName becomes part of the test's name, so each row needs a unique one made of letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Lines, TLineExplanation, ::testing::ValuesIn(kCases),
                         [](const auto& cInfo) { return cInfo.param.pName; });

TEST(LineExplanation, CarriesTheFindingsOfItsLine) {
    TVectorMessageList cMessages;
    // The three kinds of message differ in leading blanks and in the words before the line number,
    // so the selection has to cope with each form. The last entry has no line number at all and
    // must be passed over.
    cMessages.Add("   Error in line 3: No X-code should be given in this line");
    cMessages.Add("Warning for line 4: Tool already loaded.");
    cMessages.Add(" Info about line 3: Line skip option ignored");
    cMessages.Add("a line that is no message");
    const std::vector<std::string> cFindings = FindingsOfLine(cMessages, 3);
    EXPECT_EQ(cFindings, (std::vector<std::string>{cMessages.Line(0), cMessages.Line(2)}));
    // ExplainLine does not look for findings itself; it hands on those it is given, whatever the
    // line says.
    EXPECT_EQ(ExplainLine("G01 X1.", kMeldas, 1, cFindings).cFindings, cFindings);
}

} // namespace
