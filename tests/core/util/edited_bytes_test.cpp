#include "util/edited_bytes.h"

#include <gtest/gtest.h>

#include <random>

// Edits anywhere, of any size, empty ones and ones at either end among them, give the bytes
// that editing a copy gives, while the shared bytes stay as they were.
TEST(EditedBytes, GiveWhatEditingACopyGives) {
    const auto pBase = std::make_shared<const std::string>("N10 G01 X1\r\nN20 Y2\r\nM30\r\n");
    for (const unsigned iSeed : {1u, 2u, 3u}) {
        SCOPED_TRACE(iSeed);
        std::mt19937 cRandom(iSeed);
        TEditedBytes cEdited(pBase);
        std::string sCopy = *pBase;
        for (int iEdit = 0; iEdit < 300; ++iEdit) {
            const std::size_t iOffset = cRandom() % (sCopy.size() + 1);
            const std::size_t iRemoved = cRandom() % (sCopy.size() - iOffset + 1) % 6;
            const std::string sText(cRandom() % 4, static_cast<char>('a' + iEdit % 26));
            ASSERT_TRUE(cEdited.Replace(iOffset, iRemoved, sText));
            sCopy.replace(iOffset, iRemoved, sText);
            ASSERT_EQ(cEdited.Size(), sCopy.size());
            if (iEdit % 50 == 0) {
                ASSERT_EQ(cEdited.Joined(), sCopy) << "edit " << iEdit;
            }
        }
        EXPECT_EQ(cEdited.Joined(), sCopy);
    }
    EXPECT_EQ(*pBase, "N10 G01 X1\r\nN20 Y2\r\nM30\r\n");
}

TEST(EditedBytes, RefuseBytesThatAreNotThere) {
    TEditedBytes cEdited(std::make_shared<const std::string>("G01"));
    EXPECT_FALSE(cEdited.Replace(4, 0, "X"));
    EXPECT_FALSE(cEdited.Replace(1, 3, ""));
    EXPECT_TRUE(cEdited.Replace(3, 0, "X"));
    EXPECT_TRUE(cEdited.Replace(0, 4, ""));
    EXPECT_EQ(cEdited.Joined(), "");
}

// Typing goes on in one run, and an insertion taken out again leaves the base in one run.
TEST(EditedBytes, RunsThatMeetJoin) {
    TEditedBytes cEdited(std::make_shared<const std::string>("N10 X1"));
    for (std::size_t i = 0; i < 3; ++i)
        cEdited.Replace(4 + i, 0, std::string("G1 ").substr(i, 1));
    EXPECT_EQ(cEdited.Joined(), "N10 G1 X1");
    EXPECT_EQ(cEdited.RunCount(), 3u);
    cEdited.Replace(4, 3, "");
    EXPECT_EQ(cEdited.Joined(), "N10 X1");
    EXPECT_EQ(cEdited.RunCount(), 1u);
}
