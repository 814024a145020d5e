#include "message_list_model.h"

#include <algorithm>

namespace {

// A view lays out all its rows again at each announcement, some 200 ns a row. So a long list
// waits longer between announcements, 4 us a row it has (at most half a second): the views
// then take a few percent of a long run, not a quarter of it.
constexpr int kRowsPerDelayMs = 250;
constexpr qint64 kMostDelayMs = 500;

} // namespace

TMessageListModel::TMessageListModel(QObject* pParent) : QAbstractListModel(pParent) {
    cFlushTimer.setSingleShot(true);
    connect(&cFlushTimer, &QTimer::timeout, this, &TMessageListModel::Flush);
    cSinceFlush.start();
}

void TMessageListModel::Clear() {
    beginResetModel();
    cLines.clear();
    iAnnounced = 0;
    endResetModel();
    cFlushTimer.stop();
}

void TMessageListModel::Add(const std::string& sLine) {
    cLines.push_back(sLine);
    if (!cFlushTimer.isActive())
        cFlushTimer.start(FlushDelayMs());
}

// Counted from the last announcement: a line after a pause is announced at the next turn of the
// event loop.
int TMessageListModel::FlushDelayMs() const {
    const qint64 iDelay = std::min<qint64>(iAnnounced / kRowsPerDelayMs, kMostDelayMs);
    return static_cast<int>(std::max<qint64>(0, iDelay - cSinceFlush.elapsed()));
}

int TMessageListModel::Count() const {
    return static_cast<int>(cLines.size());
}

std::string TMessageListModel::Line(int iIndex) const {
    return cLines.at(static_cast<std::size_t>(iIndex));
}

int TMessageListModel::rowCount(const QModelIndex& cParent) const {
    return cParent.isValid() ? 0 : iAnnounced;
}

QVariant TMessageListModel::data(const QModelIndex& cIndex, int iRole) const {
    if (iRole != Qt::DisplayRole || !cIndex.isValid() || cIndex.row() >= iAnnounced)
        return {};
    const std::string& sLine = cLines[static_cast<std::size_t>(cIndex.row())];
    return bProgramUtf8 ? QString::fromUtf8(sLine) : QString::fromLatin1(sLine);
}

void TMessageListModel::SetProgramUtf8(bool bUtf8) {
    if (bUtf8 == bProgramUtf8)
        return;
    bProgramUtf8 = bUtf8;
    if (iAnnounced > 0)
        Q_EMIT dataChanged(index(0), index(iAnnounced - 1), {Qt::DisplayRole});
}

void TMessageListModel::Flush() {
    cFlushTimer.stop();
    cSinceFlush.start();
    const int iTotal = Count();
    if (iTotal == iAnnounced)
        return;
    beginInsertRows(QModelIndex(), iAnnounced, iTotal - 1);
    iAnnounced = iTotal;
    endInsertRows();
}
