#include "b_axis_settings_form.h"

#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "util/numeric_text.h"
#include "util/platform.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <optional>

namespace {

struct SOrientationItem {
    const char* pCaption;
    int iOrientation;
    const char* pLabel1; // the two coordinates across the axis
    const char* pLabel2;
};

constexpr int kIgnoreItem = 3;

// The radio items in order: the positive axes and "Ignore B-axis" in the first column, the
// negative axes in the second.
constexpr std::array<SOrientationItem, 7> cItems{{
    {"Positive X", 1, "Y", "Z"},
    {"Positive Y", 2, "Z", "X"},
    {"Positive Z", 3, "X", "Y"},
    {"Ignore B-axis", 0, "", ""},
    {"Negative X", -1, "Y", "Z"},
    {"Negative Y", -2, "Z", "X"},
    {"Negative Z", -3, "X", "Y"},
}};

const char* const kUnknownOrientation = "Unknown B-Axis orientation ignored";

std::optional<int> ItemOfOrientation(int iOrientation) {
    for (std::size_t i = 0; i < cItems.size(); ++i)
        if (cItems[i].iOrientation == iOrientation)
            return static_cast<int>(i);
    return std::nullopt;
}

QString ThreeDecimals(double dValue) {
    return QString::fromStdString(PadFloat(dValue, 0, true, EFloatFormat::Fixed, 15, 3));
}

// Single precision, as the record has always been filled.
double SingleBoxValue(const QLineEdit* pEdit, double dDefault) {
    return static_cast<float>(BoxValue(pEdit, static_cast<float>(dDefault)));
}

QLineEdit* NewNumberBox(const char* pName, bool bSignAllowed) {
    auto* pEdit = new QLineEdit;
    pEdit->setObjectName(QString::fromLatin1(pName));
    AttachNumberFormat(pEdit, bSignAllowed, 4, true, 3);
    return pEdit;
}

} // namespace

TBAxisSettingsFrm::TBAxisSettingsFrm(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("BAxisSettingsFrm"));
    setWindowTitle(QStringLiteral("B-Axis Settings"));

    auto* lblNote =
        new QLabel(QStringLiteral("NOTE: These settings only affect the cutter path PLOT and "
                                  "DXF output"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: red"));

    auto* pOrientation = new QGroupBox(QStringLiteral("B-axis is aligned with"));
    pOrientation->setObjectName(QStringLiteral("rgrpBAxisOrientation"));
    rgrpBAxisOrientation = new QButtonGroup(pOrientation);
    auto* pItems = new QGridLayout(pOrientation);
    const int iRows = static_cast<int>(cItems.size() + 1) / 2;
    for (int i = 0; i < static_cast<int>(cItems.size()); ++i) {
        auto* pItem = new QRadioButton(QString::fromLatin1(cItems[i].pCaption));
        rgrpBAxisOrientation->addButton(pItem, i);
        pItems->addWidget(pItem, i % iRows, i / iRows);
    }
    connect(rgrpBAxisOrientation, &QButtonGroup::idClicked, this, &TBAxisSettingsFrm::ShowItem);

    grpOrigin = new QGroupBox(QStringLiteral("Coordinates of any point on the B-axis centreline"));
    grpOrigin->setObjectName(QStringLiteral("grpOrigin"));
    lblOriginCoord1 = new QLabel;
    lblOriginCoord1->setObjectName(QStringLiteral("lblOriginCoord1"));
    lblOriginCoord2 = new QLabel;
    lblOriginCoord2->setObjectName(QStringLiteral("lblOriginCoord2"));
    editOriginCoord1 = NewNumberBox("editOriginCoord1", true);
    editOriginCoord2 = NewNumberBox("editOriginCoord2", true);
    auto* pOrigin = new QFormLayout(grpOrigin);
    pOrigin->addRow(lblOriginCoord1, editOriginCoord1);
    pOrigin->addRow(lblOriginCoord2, editOriginCoord2);

    auto* pStep =
        new QGroupBox(QStringLiteral("Angular increment used when plotting B-axis movements"));
    editPlotBStep = NewNumberBox("editPlotBStep", false);
    (new QVBoxLayout(pStep))->addWidget(editPlotBStep);

    QPushButton* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    QPushButton* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    connect(btnApply, &QPushButton::clicked, this, &TBAxisSettingsFrm::Apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(btnApply);
    pButtons->addWidget(btnCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(lblNote);
    pLayout->addWidget(pOrientation);
    pLayout->addWidget(grpOrigin);
    pLayout->addWidget(pStep);
    pLayout->addLayout(pButtons);
}

void TBAxisSettingsFrm::showEvent(QShowEvent* pEvent) {
    LoadControls();
    QDialog::showEvent(pEvent);
}

void TBAxisSettingsFrm::LoadControls() {
    std::optional<int> iItem = ItemOfOrientation(sSettings.iOrientation);
    if (!iItem) {
        ShowErrorBox(kUnknownOrientation);
        sSettings.iOrientation = 0;
        iItem = kIgnoreItem;
    }
    // An ignored axis has no centreline.
    if (sSettings.iOrientation == 0)
        sSettings.dOriginCoord1 = sSettings.dOriginCoord2 = 0;
    rgrpBAxisOrientation->button(*iItem)->setChecked(true);
    ShowItem(*iItem);
    editOriginCoord1->setText(ThreeDecimals(sSettings.dOriginCoord1));
    editOriginCoord2->setText(ThreeDecimals(sSettings.dOriginCoord2));
    editPlotBStep->setText(ThreeDecimals(sSettings.dPlotBStep));
}

void TBAxisSettingsFrm::ShowItem(int iItem) {
    if (iItem < 0 || iItem >= static_cast<int>(cItems.size()))
        return;
    const SOrientationItem& sItem = cItems[static_cast<std::size_t>(iItem)];
    lblOriginCoord1->setText(QString::fromLatin1(sItem.pLabel1));
    lblOriginCoord2->setText(QString::fromLatin1(sItem.pLabel2));
    grpOrigin->setEnabled(iItem != kIgnoreItem);
}

void TBAxisSettingsFrm::Apply() {
    const int iItem = rgrpBAxisOrientation->checkedId();
    if (iItem >= 0 && iItem < static_cast<int>(cItems.size())) {
        sSettings.iOrientation = cItems[static_cast<std::size_t>(iItem)].iOrientation;
    } else {
        ShowErrorBox(kUnknownOrientation);
        sSettings.iOrientation = 0;
    }
    sSettings.dOriginCoord1 = SingleBoxValue(editOriginCoord1, 0);
    sSettings.dOriginCoord2 = SingleBoxValue(editOriginCoord2, 0);
    sSettings.dPlotBStep = SingleBoxValue(editPlotBStep, 0.5);
    accept();
}
