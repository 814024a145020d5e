/*
 * Shows a dialog for the stock block, given by two opposite corners, and hands the entries back as
 * settings. The constructor makes the boxes first and then lays them out in a grid. Done only
 * accepts the dialog; the values stay in the boxes until Stock reads them.
 */
#include "stock_edit_form.h"

#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TStockEditForm::TStockEditForm(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("StockEditForm"));
    setWindowTitle(QStringLiteral("Stock Edit"));

    auto* pType = new QGroupBox(QStringLiteral("Stock Type"));
    pType->setObjectName(QStringLiteral("rgrpStockType"));
    rgrpStockType = new QButtonGroup(pType);
    auto* pBlock = new QRadioButton(QStringLiteral("Rectangular Block"));
    // The id is what Stock returns as iStockType. One button is checked from the start, so
    // checkedId doesn't give -1.
    rgrpStockType->addButton(pBlock, 0);
    pBlock->setChecked(true);
    (new QVBoxLayout(pType))->addWidget(pBlock);

    // The defaults describe a block of 300 by 200 by 10 from the origin. The boxes get their
    // parent when the grid takes them, and must exist before aRows copies their pointers.
    editXStockMin = NewCoordinateBox("editXStockMin", "0");
    editYStockMin = NewCoordinateBox("editYStockMin", "0");
    editZStockMin = NewCoordinateBox("editZStockMin", "0");
    editXStockMax = NewCoordinateBox("editXStockMax", "300");
    editYStockMax = NewCoordinateBox("editYStockMax", "200");
    editZStockMax = NewCoordinateBox("editZStockMax", "10");

    auto* pBlockSettings = new QGroupBox(QStringLiteral("Rectangular Block Settings"));
    auto* pGrid = new QGridLayout(pBlockSettings);
    pGrid->addWidget(new QLabel(QStringLiteral("Corner")), 0, 1);
    pGrid->addWidget(new QLabel(QStringLiteral("Opposite Corner")), 0, 2);
    const struct {
        const char* pLabel;
        QLineEdit* pMin;
        QLineEdit* pMax;
    } aRows[] = {{"X", editXStockMin, editXStockMax},
                 {"Y", editYStockMin, editYStockMax},
                 {"Z", editZStockMin, editZStockMax}};
    // Row 0 holds the headings, so X, Y and Z go into rows 1 to 3.
    int iRow = 1;
    for (const auto& sRow : aRows) {
        pGrid->addWidget(new QLabel(QString::fromLatin1(sRow.pLabel)), iRow, 0);
        pGrid->addWidget(sRow.pMin, iRow, 1);
        pGrid->addWidget(sRow.pMax, iRow, 2);
        ++iRow;
    }

    QPushButton* btnDone = NewButton(QStringLiteral("Done"), QStringLiteral("btnDone"), true);
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pType);
    pLayout->addWidget(pBlockSettings);
    pLayout->addWidget(btnDone, 0, Qt::AlignRight);
}

QLineEdit* TStockEditForm::NewCoordinateBox(const char* pName, const char* pDefault) {
    auto* pEdit = new QLineEdit(QString::fromLatin1(pDefault));
    pEdit->setObjectName(QString::fromLatin1(pName));
    AttachNumberFormat(pEdit, true, 4, true, 3);
    return pEdit;
}

// Reads the boxes at the time of the call. The corners go out as entered, without sorting, so a
// caller can't count on the first being the smaller.
SStockSettings TStockEditForm::Stock() const {
    SStockSettings sStock;
    sStock.iStockType = rgrpStockType->checkedId();
    sStock.sCorner = {BoxValue(editXStockMin), BoxValue(editYStockMin), BoxValue(editZStockMin)};
    sStock.sOppositeCorner = {BoxValue(editXStockMax), BoxValue(editYStockMax),
                              BoxValue(editZStockMax)};
    return sStock;
}
