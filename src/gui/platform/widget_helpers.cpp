#include "widget_helpers.h"

#include <QPushButton>

QPushButton* NewButton(const QString& sCaption, const QString& sName, bool bReturnPresses) {
    auto* pButton = new QPushButton(sCaption);
    pButton->setObjectName(sName);
    pButton->setAutoDefault(bReturnPresses);
    return pButton;
}
