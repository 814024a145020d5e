#include "cam/dialog_controls.h"

#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "util/numeric_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QLineEdit* NewNumberBox(const char* pName, SNumberRule sRule) {
    return NewNumberBox(pName, sRule, [bSign = sRule.bSign] { return bSign; });
}

QLineEdit* NewNumberBox(const char* pName, SNumberRule sRule, std::function<bool()> fnSignAllowed) {
    auto* pEdit = new QLineEdit;
    pEdit->setObjectName(QString::fromLatin1(pName));
    AttachNumberFormat(pEdit, std::move(fnSignAllowed), sRule.iIntDigits, sRule.iDecimals > 0,
                       sRule.iDecimals);
    return pEdit;
}

QCheckBox* NewCheckBox(const char* pCaption, const char* pName) {
    auto* pBox = new QCheckBox(QString::fromLatin1(pCaption));
    pBox->setObjectName(QString::fromLatin1(pName));
    return pBox;
}

QGroupBox* NewGroup(const char* pTitle, QLayout* pLayout) {
    auto* pGroup = new QGroupBox(QString::fromLatin1(pTitle));
    pGroup->setLayout(pLayout);
    return pGroup;
}

QToolButton* NewArrowButton(const char* pName, Qt::ArrowType eArrow) {
    auto* pButton = new QToolButton;
    pButton->setObjectName(QString::fromLatin1(pName));
    pButton->setArrowType(eArrow);
    pButton->setAutoRepeat(true);
    return pButton;
}

void SetHint(QWidget* pWidget, const char* pHint) {
    pWidget->setToolTip(QString::fromLatin1(pHint));
    pWidget->setStatusTip(QString::fromLatin1(pHint));
}

std::string BoxText(const QLineEdit* pEdit) {
    return pEdit->text().toLatin1().toStdString();
}

QString ShownText(const std::string& sText) {
    return QString::fromLatin1(sText.data(), static_cast<qsizetype>(sText.size()));
}

QString LengthText(double dValue) {
    return ShownText(PadFloat(dValue, 0, false, EFloatFormat::Fixed, 9, 3));
}

int BoxInt(const QLineEdit* pEdit, int iDefault) {
    bool bOk = true;
    return TextToInt(BoxText(pEdit), iDefault, bOk);
}

SRadioGroup NewRadioGroup(const char* pName, const char* pTitle,
                          std::span<const char* const> cItems, int iColumns) {
    auto* pBox = new QGroupBox(QString::fromLatin1(pTitle));
    pBox->setObjectName(QString::fromLatin1(pName));
    auto* pButtons = new QButtonGroup(pBox);
    // One column is a plain column, so that a dialog can add its own rows below the items.
    QVBoxLayout* pColumn = iColumns > 1 ? nullptr : new QVBoxLayout(pBox);
    QGridLayout* pGrid = iColumns > 1 ? new QGridLayout(pBox) : nullptr;
    const int iRows = (static_cast<int>(cItems.size()) + iColumns - 1) / std::max(iColumns, 1);
    int iId = 0;
    for (const char* pItem : cItems) {
        auto* pRadio = new QRadioButton(QString::fromLatin1(pItem));
        if (pGrid)
            pGrid->addWidget(pRadio, iId % iRows, iId / iRows);
        else
            pColumn->addWidget(pRadio);
        pButtons->addButton(pRadio, iId++);
    }
    return {pBox, pButtons};
}

void SelectItem(QButtonGroup* pGroup, int iId) {
    if (QAbstractButton* pItem = pGroup->button(iId)) {
        pItem->setChecked(true);
        return;
    }
    pGroup->setExclusive(false);
    for (QAbstractButton* pItem : pGroup->buttons())
        pItem->setChecked(false);
    pGroup->setExclusive(true);
}

QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> cButtons) {
    auto* pRow = new QHBoxLayout;
    pRow->addStretch(1);
    for (QPushButton* pButton : cButtons)
        pRow->addWidget(pButton);
    return pRow;
}

SProtocolButtons NewProtocolButtons(QObject* pContext, std::function<void()> fnApply,
                                    std::function<void()> fnCancel, const char* pPreviewCaption) {
    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    auto* btnPreview =
        NewButton(QString::fromLatin1(pPreviewCaption), QStringLiteral("btnPreview"));
    QObject::connect(btnApply, &QPushButton::clicked, pContext, std::move(fnApply));
    QObject::connect(btnCancel, &QPushButton::clicked, pContext, std::move(fnCancel));
    return {NewButtonRow({btnApply, btnCancel, btnPreview}), btnPreview};
}
