// The message list as a Qt list model: lines are stored at once and announced to the views
// in batches, so a check that reports 100,000 findings does not stall the window.
#pragma once

#include "util/message_list.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QTimer>
#include <vector>

class TMessageListModel : public QAbstractListModel, public TMessageList {
    Q_OBJECT
public:
    explicit TMessageListModel(QObject* pParent = nullptr);

    // TMessageList
    void Clear() override;
    void Add(const std::string& sLine) override;
    int Count() const override;
    std::string Line(int iIndex) const override;

    // QAbstractListModel
    int rowCount(const QModelIndex& cParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& cIndex, int iRole = Qt::DisplayRole) const override;

    // Announces the lines added since the last announcement (also done from the event loop).
    void Flush();
    // Messages quote the program: its bytes read as the editor reads that program, as UTF-8
    // or (at first) one byte to a character.
    void SetProgramUtf8(bool bUtf8);

private:
    int FlushDelayMs() const;

    std::vector<std::string> cLines;
    int iAnnounced = 0;
    QTimer cFlushTimer;
    QElapsedTimer cSinceFlush;
    bool bProgramUtf8 = false;
};
