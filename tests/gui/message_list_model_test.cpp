#include "platform/message_list_model.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(MessageListModelTest, LinesAreReadableAtOnceAndAnnouncedInOneBatch) {
    TMessageListModel cModel;
    QSignalSpy cInserted(&cModel, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 100000; ++i)
        cModel.Add("Warning for line " + std::to_string(i + 1) + ": text");
    EXPECT_EQ(cModel.Count(), 100000);
    EXPECT_EQ(cModel.Line(99999), "Warning for line 100000: text");
    EXPECT_EQ(cModel.rowCount(), 0); // the views hear of them from the event loop

    QCoreApplication::processEvents();
    EXPECT_EQ(cInserted.count(), 1);
    EXPECT_EQ(cModel.rowCount(), 100000);
    EXPECT_EQ(cModel.data(cModel.index(1)).toString(), "Warning for line 2: text");

    cModel.Clear();
    EXPECT_EQ(cModel.Count(), 0);
    EXPECT_EQ(cModel.rowCount(), 0);
    QCoreApplication::processEvents(); // a flush queued before the clear announces nothing
    EXPECT_EQ(cModel.rowCount(), 0);
}

// Each announcement makes the views lay out all their rows again, so a long list gathers what
// follows into a later batch.
TEST(MessageListModelTest, ALongListAnnouncesWhatFollowsInOneLaterBatch) {
    TMessageListModel cModel;
    QSignalSpy cInserted(&cModel, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 100000; ++i)
        cModel.Add("Warning for line " + std::to_string(i + 1) + ": text");
    QCoreApplication::processEvents();
    ASSERT_EQ(cModel.rowCount(), 100000);
    for (int i = 0; i < 10; ++i)
        cModel.Add("Warning for line 0: more");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cModel.rowCount() == 100010; }, 5000));
    EXPECT_EQ(cInserted.count(), 2);

    // Cleared, the list is short again: what comes next is announced at the next turn.
    cModel.Add("Warning for line 0: more");
    cModel.Clear();
    cModel.Add(" Info about line 1: Program start found");
    QCoreApplication::processEvents();
    ASSERT_EQ(cModel.rowCount(), 1);
    EXPECT_EQ(cModel.data(cModel.index(0)).toString(), " Info about line 1: Program start found");
}

// Messages quote the program: its bytes read as the editor reads that program.
TEST(MessageListModelTest, QuotedProgramBytesReadAsTheEditorReadsThem) {
    TMessageListModel cModel;
    cModel.Add("Warning for line 2: Comment (Fr\xe4sen)");
    cModel.Flush();
    EXPECT_EQ(cModel.data(cModel.index(0)).toString(),
              QString::fromUtf8("Warning for line 2: Comment (Fräsen)"));

    QSignalSpy cChanged(&cModel, &QAbstractItemModel::dataChanged);
    cModel.Clear();
    cModel.SetProgramUtf8(true);
    // A lone byte of a character the lexer cut apart shows as the replacement character.
    cModel.Add("   Error in line 3: Illegal character \xc3 in X10.\xc3\x84"
               "5 ignored.");
    cModel.Flush();
    EXPECT_EQ(cModel.data(cModel.index(0)).toString(),
              QString::fromUtf8("   Error in line 3: Illegal character \ufffd in X10.Ä5 ignored."));
    cModel.SetProgramUtf8(false); // the rows shown are told to read again
    EXPECT_EQ(cChanged.count(), 1);
}
