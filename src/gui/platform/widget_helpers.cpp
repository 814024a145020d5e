#include "widget_helpers.h"

#include <QPushButton>

QPushButton* NewButton(const QString& sCaption, const QString& sName) {
    auto* pButton = new QPushButton(sCaption);
    pButton->setObjectName(sName);
    pButton->setAutoDefault(false);
    return pButton;
}
