#include "message_list_model.h"

#include "qt_platform.h"

#include <QTimer>

TMessageListModel::TMessageListModel(QObject* pParent) : QAbstractListModel(pParent) {}

void TMessageListModel::Clear() {
    beginResetModel();
    cLines.clear();
    iAnnounced = 0;
    endResetModel();
}

void TMessageListModel::Add(const std::string& sLine) {
    cLines.push_back(sLine);
    if (!bFlushQueued) {
        bFlushQueued = true;
        QTimer::singleShot(0, this, &TMessageListModel::Flush);
    }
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
    return ToQString(cLines[static_cast<std::size_t>(cIndex.row())]);
}

void TMessageListModel::Flush() {
    bFlushQueued = false;
    const int iTotal = Count();
    if (iTotal == iAnnounced)
        return;
    beginInsertRows(QModelIndex(), iAnnounced, iTotal - 1);
    iAnnounced = iTotal;
    endInsertRows();
}
