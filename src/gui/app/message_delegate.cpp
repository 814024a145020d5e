/*
 * Colours each list row by the level tag read from its text, picking the shade to suit the row's
 * background.
 */
#include "message_delegate.h"

QColor MessageColour(EMsgLevel eLevel, const QColor& cBackground) {
    // In the order of the levels: warning, error, info.
    const struct {
        QColor cOnLight;
        QColor cOnDark;
    } aShades[] = {{{204, 102, 0}, {255, 170, 70}},
                   {{200, 0, 0}, {255, 110, 110}},
                   {{85, 107, 140}, {145, 172, 220}}};
    // The level's value is the row index, so a new level needs a row here.
    const auto& sShade = aShades[static_cast<int>(eLevel)];
    // White has lightness 1.0 and takes the dark shade; exactly 0.5 counts as light.
    return cBackground.lightnessF() < 0.5 ? sShade.cOnDark : sShade.cOnLight;
}

void TMessageDelegate::initStyleOption(QStyleOptionViewItem* pOption,
                                       const QModelIndex& cIndex) const {
    // Must run first: it fills in the text and palette used below.
    QStyledItemDelegate::initStyleOption(pOption, cIndex);
    const QByteArray cText = pOption->text.toLatin1();
    const std::optional<SMessageTag> sTag =
        ReadMessageTag(std::string_view(cText.constData(), static_cast<std::size_t>(cText.size())));
    // Text without a tag keeps the palette's own colour.
    if (sTag)
        pOption->palette.setColor(
            QPalette::Text, MessageColour(sTag->eLevel, pOption->palette.color(QPalette::Base)));
}
