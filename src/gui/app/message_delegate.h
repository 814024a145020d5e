// How the message list shows a message: in the colour of its level, so that the errors of a long
// check stand out among its warnings and infos.
#pragma once

#include "engine/message_reporter.h"

#include <QColor>
#include <QStyledItemDelegate>

// Error red, warning orange, info grey-blue: dark shades on a light background, light shades on
// a dark one (a dark desktop palette), so each level stays legible.
QColor MessageColour(EMsgLevel eLevel, const QColor& cBackground = Qt::white);

class TMessageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // A selected row keeps the selection's own text colour, which the level colours would not
    // stand out against.
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& cIndex) const override;
};
