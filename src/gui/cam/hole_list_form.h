// The hole array dialog ("Edit Hole Array"), in four pages: the first hole of each array in a
// grid with buttons that duplicate, insert, append, delete and move rows; the number and
// spacing of rows and columns; the settings of every hole, with the drill and the Z traverse
// handed over by the manager in disabled boxes; and the import of first holes from a CAD text
// file. The entity and the flow of new, edit and generate belong to the entity dialog protocol.
#pragma once

#include "cam/drilled_holes.h"
#include "cam/entity_dialog.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QTableWidget;

class THoleListFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit THoleListFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord and the manager's values.
    TEntityDialogProtocol<TCAMHoleDrilled>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // A grid cell that is not a number asks whether to take it as zero; No stops the Apply with
    // the entity as it was. Other boxes that do not convert take the dialog's defaults.
    bool ToEntity() override;

    // ---- The grid's buttons, on the selected row ----

    void DuplicateRow();
    void InsertRow();
    void AppendRow();
    void DeleteRow();
    void MoveRowUp();
    void MoveRowDown();
    // "Browse ..." puts the chosen file into the import box; "Start Import" appends its first
    // holes to the grid.
    void BrowseImportFile();
    void StartImport();

private:
    // The selected row, or -1.
    int SelectedRow() const;
    void SetRow(int iRow, const QString& sX, const QString& sY);
    // Column N from 1.
    void NumberRows();
    void SwapRows(int iRow, int iOther);

    TEntityDialogProtocol<TCAMHoleDrilled> cProtocol;
    QLineEdit* editLable;
    QTableWidget* sgrdStartPoints;
    QLineEdit* editRowsNumber;
    QLineEdit* editRowsSpacing;
    QLineEdit* editColsNumber;
    QLineEdit* editColsSpacing;
    QLineEdit* editZ1;
    QLineEdit* editZ2;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editStepDown;
    QLineEdit* editFeedDown;
    QLineEdit* editDrillDiameter;
    QLineEdit* editDrillTipAngle;
    QLineEdit* editToolNo;
    QLineEdit* editZTravers;
    QLineEdit* editImportFileName;
    QButtonGroup* rgrpImportFormat;
};
