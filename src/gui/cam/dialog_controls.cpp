#include "cam/dialog_controls.h"

#include "platform/numeric_edit.h"
#include "plot/gl_vyra.h"
#include "util/numeric_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

QLineEdit* NewNumberBox(const char* pName, SNumberRule sRule) {
    auto* pEdit = new QLineEdit;
    pEdit->setObjectName(QString::fromLatin1(pName));
    AttachNumberFormat(pEdit, sRule.bSign, sRule.iIntDigits, sRule.iDecimals > 0, sRule.iDecimals);
    return pEdit;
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

void ShowModally(TGLVyra& cWindow) {
    class THideWatch : public QObject {
    public:
        explicit THideWatch(QEventLoop& cLoopToEnd) : cLoop(cLoopToEnd) {}
        bool eventFilter(QObject*, QEvent* pEvent) override {
            if (pEvent->type() == QEvent::Hide)
                cLoop.quit();
            return false;
        }

    private:
        QEventLoop& cLoop;
    };
    const Qt::WindowModality eModality = cWindow.windowModality();
    // The modality of a window takes effect when it is shown.
    cWindow.hide();
    cWindow.setWindowModality(Qt::ApplicationModal);
    QEventLoop cLoop;
    THideWatch cWatch(cLoop);
    cWindow.installEventFilter(&cWatch);
    cWindow.ShowPlot();
    cWindow.FitAll();
    cLoop.exec();
    cWindow.removeEventFilter(&cWatch);
    cWindow.setWindowModality(eModality);
}

QGroupBox* NewGroup(const char* pTitle, QLayout* pLayout) {
    auto* pGroup = new QGroupBox(QString::fromLatin1(pTitle));
    pGroup->setLayout(pLayout);
    return pGroup;
}

QCheckBox* NewCheckBox(const char* pCaption, const char* pName) {
    auto* pBox = new QCheckBox(QString::fromLatin1(pCaption));
    pBox->setObjectName(QString::fromLatin1(pName));
    return pBox;
}
