#include "util/string_list.h"

#include <gtest/gtest.h>

namespace {

SStringList ListOf(std::initializer_list<const char*> cTexts) {
    SStringList cList;
    for (const char* pText : cTexts)
        cList.Add(pText);
    return cList;
}

TEST(StringListTest, AddsGetsAndSelectsWithinBounds) {
    SStringList cList;
    EXPECT_EQ(cList.CurrentIndex(), 0u);
    EXPECT_EQ(cList.CurrentText(), std::nullopt);
    EXPECT_EQ(cList.Add("Steel"), 1u);
    EXPECT_EQ(cList.Add("Brass"), 2u);
    EXPECT_EQ(cList.Get(1), "Brass");
    EXPECT_EQ(cList.Get(2), std::nullopt);
    EXPECT_EQ(cList.CurrentText(), "Steel");

    EXPECT_TRUE(cList.SetCurrent(1));
    EXPECT_FALSE(cList.SetCurrent(2));
    EXPECT_EQ(cList.CurrentIndex(), 1u);
    EXPECT_EQ(cList.CurrentText(), "Brass");

    cList.Clear();
    EXPECT_EQ(cList.Count(), 0u);
    EXPECT_EQ(cList.CurrentText(), std::nullopt);
}

TEST(StringListTest, FindsTheFirstByteExactMatch) {
    SStringList cList = ListOf({"Alu", "Steel", "steel", "Steel"});
    EXPECT_TRUE(cList.Find("steel"));
    EXPECT_EQ(cList.CurrentIndex(), 2u);
    EXPECT_TRUE(cList.Find("Steel"));
    EXPECT_EQ(cList.CurrentIndex(), 1u);
    for (const char* pAbsent : {"STEEL", "Steel ", "Ste", ""}) {
        SCOPED_TRACE(pAbsent);
        EXPECT_FALSE(cList.Find(pAbsent));
        EXPECT_EQ(cList.CurrentIndex(), 1u);
    }
}

TEST(StringListTest, RoundTripsAsACountedStringList) {
    const SStringList cList = ListOf({"ab", ""});
    TMemoryStream cStream;
    cList.WriteToStream(cStream);
    EXPECT_EQ(cStream.Text(), std::string("\x02\0\0\0\x03\0\0\0ab\0\x01\0\0\0\0", 16));

    SStringList cRead = ListOf({"old", "items", "here"});
    ASSERT_TRUE(cStream.Seek(0));
    EXPECT_TRUE(cRead.ReadFromStream(cStream));
    ASSERT_EQ(cRead.Count(), 2u);
    EXPECT_EQ(cRead.Get(0), "ab");
    EXPECT_EQ(cRead.Get(1), "");
}

TEST(StringListTest, ReportsATruncatedStream) {
    TMemoryStream cStream(std::string("\x02\0\0\0\x03\0\0\0ab", 10));
    SStringList cList;
    EXPECT_FALSE(cList.ReadFromStream(cStream));
}

} // namespace
