// The spline cut dialog ("Spline Cut"): the points of the curve in a grid edited through the
// "New Point" boxes and the import of a point file, the cutting settings, and a preview drawn
// straight into the plot window, which is then shown modally. The entity and the flow of new,
// edit and generate belong to the entity dialog protocol; the cutter diameter, tool number and
// Z traverse are the manager's, shown in disabled boxes.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/entity_vc_boxes.h"
#include "cam/spline_cut.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class TGLVyra;

class TNCSplineCutFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    // The preview draws into pPlotWindow; without one "Preview" does nothing.
    explicit TNCSplineCutFrm(TGLVyra* pPlotWindow, QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord and the manager's values.
    TEntityDialogProtocol<SCAMSplineCut>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Texts that do not convert take the dialog's defaults; never stops the Apply.
    bool ToEntity() override;

    // ---- The grid's buttons ----

    void InsertPoint();
    void ReplacePoint();
    void AppendPoint();
    void DeletePoint();
    void ClearPoints();
    void ImportPoints();
    // The controls into the entity, the plot cleared and the cut drawn into it, the plot window
    // shown modally.
    void Preview();

private:
    // The rows between the header and the final empty row.
    int PointRows() const;
    void SetPointRow(int iRow, const QString& sX, const QString& sY);
    // The "no" column: 1 up, the final empty row without a number.
    void NumberRows();
    // The selected row, or the final empty one when none is.
    int SelectedRow() const;

    TEntityDialogProtocol<SCAMSplineCut> cProtocol;
    TEntityVCBoxes cShared;
    TGLVyra* pGLVyra;
    QLineEdit* editLable;
    QLineEdit* editStartPoint;
    QLineEdit* editEndPoint;
    QCheckBox* chkbxOpenCurve;
    QCheckBox* chkbxReverse;
    QLineEdit* editChordStep;
    QTableWidget* sgrdXY;
    QLineEdit* editXNew;
    QLineEdit* editYNew;
    QCheckBox* chkbxClimbMilling;
    QLineEdit* editSideStep;
    QCheckBox* chkbxGougeCheck;
};
