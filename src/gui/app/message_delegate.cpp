#include "message_delegate.h"

QColor MessageColour(EMsgLevel eLevel) {
    switch (eLevel) {
    case EMsgLevel::Error:
        return {200, 0, 0};
    case EMsgLevel::Warning:
        return {204, 102, 0};
    case EMsgLevel::Info:
        break;
    }
    return {85, 107, 140};
}

void TMessageDelegate::initStyleOption(QStyleOptionViewItem* pOption,
                                       const QModelIndex& cIndex) const {
    QStyledItemDelegate::initStyleOption(pOption, cIndex);
    const QByteArray cText = pOption->text.toLatin1();
    const std::optional<SMessageTag> sTag =
        ReadMessageTag(std::string_view(cText.constData(), static_cast<std::size_t>(cText.size())));
    if (sTag)
        pOption->palette.setColor(QPalette::Text, MessageColour(sTag->eLevel));
}
