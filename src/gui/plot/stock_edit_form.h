// The stock dialog ("Stock Edit"): the raw block of material that the plot can draw as a wire
// frame around the tool path. The values live in its boxes while the program runs.
#pragma once

#include "plot/stock_drawing.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

class TStockEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TStockEditForm(QWidget* pParent = nullptr);

    // The stock as the boxes hold it now; a text that does not convert counts as 0.
    SStockSettings Stock() const;

private:
    QLineEdit* NewCoordinateBox(const char* pName, const char* pDefault);

    QButtonGroup* rgrpStockType;
    QLineEdit* editXStockMin;
    QLineEdit* editYStockMin;
    QLineEdit* editZStockMin;
    QLineEdit* editXStockMax;
    QLineEdit* editYStockMax;
    QLineEdit* editZStockMax;
};
