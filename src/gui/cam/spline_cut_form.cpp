/*
 * Builds the spline cut dialog and carries its values between the boxes, the point grid and the
 * entity that the protocol holds. ToControls writes the entity out and ToEntity reads the controls
 * back; the protocol and Preview work on the same entity, so both see what was stored last. The
 * grid keeps one empty row after the last point, and counting, selecting, adding and deleting
 * points all depend on that row being there. Points live in the grid as text and become numbers
 * only when ToEntity runs.
 */
#include "cam/spline_cut_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "plot/gl_vyra.h"
#include "util/numeric_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These positions must agree with the order of the header labels and of the column widths set in
// the constructor.
constexpr int kColumnNo = 0;
constexpr int kColumnX = 1;
constexpr int kColumnY = 2;

// ToEntity later reads this text back, so a value that passes through the dialog is only as exact
// as the text made here. Grid cells and boxes share the format, which lets a point go from a row
// to the New Point boxes and back unchanged.
QString ThreeDecimals(double dValue) {
    return ShownText(PadFloat(dValue, 0, false, EFloatFormat::Fixed, 9, 3));
}

// A cell that was never given an item has a null pointer, as the X and Y cells of the final empty
// row do; it reads as an empty text.
QString CellText(const QTableWidget* pGrid, int iRow, int iColumn) {
    const QTableWidgetItem* pItem = pGrid->item(iRow, iColumn);
    return pItem ? pItem->text() : QString();
}

} // namespace

// The widgets are made without a parent and get one when their layouts are installed under the
// dialog. pPlotWindow is kept as a plain pointer and may be null, which Preview checks.
TNCSplineCutFrm::TNCSplineCutFrm(TGLVyra* pPlotWindow, QWidget* pParent)
    : QDialog(pParent), cProtocol("Spline Cut", *this), pGLVyra(pPlotWindow) {
    setObjectName(QStringLiteral("NCSplineCutFrm"));
    setWindowTitle(QStringLiteral("Spline Cut"));

    // kPoint and kFeed serve the boxes that ToEntity reads as whole numbers, the spindle speed
    // among them; kSigned and kLength serve those whose text becomes a double.
    constexpr SNumberRule kSigned{true, 4, 3};
    constexpr SNumberRule kLength{false, 4, 3};
    constexpr SNumberRule kFeed{false, 5, 0};
    constexpr SNumberRule kPoint{false, 6, 0};
    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editStartPoint = NewNumberBox("editStartPoint", kPoint);
    editEndPoint = NewNumberBox("editEndPoint", kPoint);
    editChordStep = NewNumberBox("editChordStep", kLength);
    editXNew = NewNumberBox("editXNew", kSigned);
    editYNew = NewNumberBox("editYNew", kSigned);
    editSideStep = NewNumberBox("editSideStep", kLength);
    editStepDown = NewNumberBox("editStepDown", kLength);
    editZTravers = NewNumberBox("editZTravers", kSigned);
    editZMaterial = NewNumberBox("editZMaterial", kSigned);
    editZFinal = NewNumberBox("editZFinal", kSigned);
    editToolDiameter = NewNumberBox("editToolDiameter", kLength);
    editToolNo = NewNumberBox("editToolNo", kInteger2);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kFeed);
    editFeedAcross = NewNumberBox("editFeedAcross", kFeed);
    editFeedDown = NewNumberBox("editFeedDown", kFeed);
    // The manager's values: the header's safe Z and the preceding tool.
    for (QLineEdit* pEdit : {editZTravers, editToolDiameter, editToolNo})
        pEdit->setEnabled(false);
    chkbxOpenCurve = NewCheckBox("Open curve", "chkbxOpenCurve");
    chkbxReverse = NewCheckBox("Reverse cut direction", "chkbxReverse");
    chkbxClimbMilling = NewCheckBox("Climb milling", "chkbxClimbMilling");
    chkbxGougeCheck = NewCheckBox("Gouge check", "chkbxGougeCheck");

    auto* pMisc = new QFormLayout;
    pMisc->addRow(QStringLiteral("Start at point (0 for first)"), editStartPoint);
    pMisc->addRow(QStringLiteral("Stop at point (0 for last)"), editEndPoint);
    pMisc->addRow(chkbxOpenCurve);
    pMisc->addRow(chkbxReverse);
    pMisc->addRow(QStringLiteral("Chordwise step"), editChordStep);

    // The single row is the final empty one, so PointRows starts at 0.
    sgrdXY = new QTableWidget(1, 3);
    sgrdXY->setObjectName(QStringLiteral("sgrdXY"));
    sgrdXY->setHorizontalHeaderLabels(
        {QStringLiteral("no"), QStringLiteral("X"), QStringLiteral("Y")});
    sgrdXY->verticalHeader()->hide();
    // With editing in the cells switched off, the texts change only through ToControls and the
    // grid's buttons, which keep the final row empty.
    sgrdXY->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgrdXY->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgrdXY->setSelectionMode(QAbstractItemView::SingleSelection);
    const int aWidths[] = {36, 94, 94};
    for (int iColumn = 0; iColumn < 3; ++iColumn)
        sgrdXY->setColumnWidth(iColumn, aWidths[iColumn]);
    sgrdXY->setMinimumWidth(36 + 94 + 94 + 24);
    // Selecting a point copies it into the New Point boxes, ready to be altered and put back with
    // Replace. The slot takes only the first argument of the signal, the new current row. That is
    // -1 when the grid is emptied, hence the range test; the final empty row is turned away too,
    // so that clicking it does not wipe out typed values.
    connect(sgrdXY, &QTableWidget::currentCellChanged, this, [this](int iRow) {
        if (iRow < 0 || iRow >= PointRows())
            return;
        editXNew->setText(CellText(sgrdXY, iRow, kColumnX));
        editYNew->setText(CellText(sgrdXY, iRow, kColumnY));
    });

    // One row of the table below: the member function pointer lets a single loop create and
    // connect the buttons, and a null pHint means that the button gets no hint.
    struct SGridButton {
        const char* pCaption;
        const char* pName;
        const char* pHint;
        void (TNCSplineCutFrm::*fnAction)();
    };
    // The order here is the order of the buttons from top to bottom.
    const SGridButton aGridButtons[] = {
        {"Insert", "btnInsert", "Insert before selected item in table",
         &TNCSplineCutFrm::InsertPoint},
        {"Replace", "btnReplace", "Replace selected item in table", &TNCSplineCutFrm::ReplacePoint},
        {"Append", "btnAppend", "Append to table", &TNCSplineCutFrm::AppendPoint},
        {"Delete", "btnDelete", "Delete selected coordinates from table",
         &TNCSplineCutFrm::DeletePoint},
        {"Clear", "btnClear", nullptr, &TNCSplineCutFrm::ClearPoints},
        {"Import ...", "btnImport", nullptr, &TNCSplineCutFrm::ImportPoints},
    };
    auto* pGridButtons = new QVBoxLayout;
    for (const SGridButton& sButton : aGridButtons) {
        QPushButton* pButton =
            NewButton(QString::fromLatin1(sButton.pCaption), QString::fromLatin1(sButton.pName));
        if (sButton.pHint)
            SetHint(pButton, sButton.pHint);
        // The checked flag that clicked carries is dropped by Qt, since the actions take no
        // argument.
        connect(pButton, &QPushButton::clicked, this, sButton.fnAction);
        pGridButtons->addWidget(pButton);
    }
    pGridButtons->addStretch(1);
    auto* pNewPoint = new QFormLayout;
    pNewPoint->addRow(new QLabel(QStringLiteral("New Point")));
    pNewPoint->addRow(QStringLiteral("X"), editXNew);
    pNewPoint->addRow(QStringLiteral("Y"), editYNew);
    // Index 0 puts the boxes above the buttons and the stretch, which are in the layout already.
    pGridButtons->insertLayout(0, pNewPoint);
    auto* pPoints = new QHBoxLayout;
    pPoints->addWidget(sgrdXY, 1);
    pPoints->addLayout(pGridButtons);

    auto* pStrategy = new QFormLayout;
    pStrategy->addRow(chkbxClimbMilling);
    pStrategy->addRow(QStringLiteral("Side step (>0 if precut)"), editSideStep);
    pStrategy->addRow(QStringLiteral("Down step"), editStepDown);
    pStrategy->addRow(QStringLiteral("Z traverse"), editZTravers);
    pStrategy->addRow(QStringLiteral("Z material"), editZMaterial);
    pStrategy->addRow(QStringLiteral("Z Last cut"), editZFinal);
    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Diameter"), editToolDiameter);
    pTool->addRow(QStringLiteral("Tool slot no"), editToolNo);
    auto* pMachine = new QFormLayout;
    pMachine->addRow(QStringLiteral("Spindle speed"), editSpindleSpeed);
    pMachine->addRow(QStringLiteral("Feedrate across"), editFeedAcross);
    pMachine->addRow(QStringLiteral("Feedrate down"), editFeedDown);

    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    auto* btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"));
    connect(btnApply, &QPushButton::clicked, this, [this] { cProtocol.Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cProtocol.Cancel(); });
    connect(btnPreview, &QPushButton::clicked, this, &TNCSplineCutFrm::Preview);

    auto* pLabel = new QFormLayout;
    pLabel->addRow(QStringLiteral("Descriptive lable"), editLable);
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pLabel);
    pLeft->addWidget(NewGroup("Miscellaneous Details", pMisc));
    pLeft->addWidget(NewGroup("Spline Points", pPoints), 1);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(NewGroup("Cutting Strategy", pStrategy));
    pRight->addWidget(NewGroup("Tool Details", pTool));
    pRight->addWidget(NewGroup("NC Machine Settings", pMachine));
    pRight->addWidget(chkbxGougeCheck);
    pRight->addStretch(1);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft, 1);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addLayout(NewButtonRow({btnApply, btnCancel, btnPreview}));

    // This has to come last, because it writes to the boxes, check boxes and grid created above.
    // Called from a constructor, the virtual function resolves to this class's own version.
    ToControls();
}

// Ends the exec() of ShowModal with an accepted result; on a dialog that is not shown the call
// does nothing.
void TNCSplineCutFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// ---- Controls and entity ----

void TNCSplineCutFrm::ToControls() {
    // The disabled boxes show the manager's values, which replace the entity's on Apply.
    SCAMSplineCut cShown = cProtocol.Entity();
    // The manager's values go into a copy, so that merely showing the entity does not change it.
    cShown.TakeOverrides(cProtocol.ManagerValues());
    editLable->setText(ShownText(cShown.EntityName));
    editStartPoint->setText(QString::number(cShown.iStartPoint));
    editEndPoint->setText(QString::number(cShown.iEndPoint));
    chkbxOpenCurve->setChecked(cShown.bOpenCurve);
    chkbxReverse->setChecked(cShown.bReverse);
    editChordStep->setText(ThreeDecimals(cShown.dChordStep));
    chkbxClimbMilling->setChecked(cShown.bClimbMilling);
    editSideStep->setText(ThreeDecimals(cShown.dSideStep));
    editStepDown->setText(ThreeDecimals(cShown.dStepDown));
    editZTravers->setText(ThreeDecimals(cShown.dZTraverse));
    editZMaterial->setText(ThreeDecimals(cShown.dMaterialZ));
    editZFinal->setText(ThreeDecimals(cShown.dFinalZ));
    editToolDiameter->setText(ThreeDecimals(cShown.dCutterDiameter));
    editToolNo->setText(QString::number(cShown.iToolNumber));
    editSpindleSpeed->setText(QString::number(cShown.iSpindleSpeed));
    editFeedAcross->setText(QString::number(cShown.iAcrossFeed));
    editFeedDown->setText(QString::number(cShown.iDownFeed));
    chkbxGougeCheck->setChecked(cShown.bGougeCheck);

    const int iPoints = cShown.PointCount();
    // Going through 0 rows throws the old items away. Going straight from five points to three
    // would leave four rows, and the last, meant to be empty, would still hold the fourth point.
    sgrdXY->setRowCount(0);
    sgrdXY->setRowCount(iPoints + 1);
    for (int i = 0; i < iPoints; ++i)
        SetPointRow(i, ThreeDecimals(cShown.cPointX[static_cast<std::size_t>(i)]),
                    ThreeDecimals(cShown.cPointY[static_cast<std::size_t>(i)]));
    NumberRows();
}

// Writes straight into the protocol's entity, box by box, the disabled ones included. The result
// is true in every case, which is why Preview can ignore it.
bool TNCSplineCutFrm::ToEntity() {
    SCAMSplineCut& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    cEntity.iStartPoint = BoxInt(editStartPoint, 0);
    cEntity.iEndPoint = BoxInt(editEndPoint, 0);
    cEntity.bOpenCurve = chkbxOpenCurve->isChecked();
    cEntity.bReverse = chkbxReverse->isChecked();
    // The second argument is the value for a text that does not convert: a chord step then becomes
    // 1.0, a feedrate 500 and the spindle speed 1000.
    cEntity.dChordStep = BoxValue(editChordStep, 1.0);
    cEntity.bClimbMilling = chkbxClimbMilling->isChecked();
    cEntity.dSideStep = BoxValue(editSideStep, 1.0);
    cEntity.dStepDown = BoxValue(editStepDown, 1.0);
    cEntity.dZTraverse = BoxValue(editZTravers, 300.0);
    cEntity.dMaterialZ = BoxValue(editZMaterial, 0.0);
    cEntity.dFinalZ = BoxValue(editZFinal, 0.0);
    cEntity.dCutterDiameter = BoxValue(editToolDiameter, 10.0);
    cEntity.iToolNumber = BoxInt(editToolNo, 0);
    cEntity.iSpindleSpeed = BoxInt(editSpindleSpeed, 1000);
    cEntity.iAcrossFeed = BoxInt(editFeedAcross, 500);
    cEntity.iDownFeed = BoxInt(editFeedDown, 500);
    cEntity.bGougeCheck = chkbxGougeCheck->isChecked();
    // The rows are appended below, so without clearing first every call would add the whole curve
    // again.
    cEntity.cPointX.clear();
    cEntity.cPointY.clear();
    // PointRows leaves out the final empty row, which would otherwise become an extra point at 0,
    // 0.
    for (int iRow = 0; iRow < PointRows(); ++iRow) {
        bool bOk = true;
        // Each row adds exactly one X and one Y, with 0.0 for a text that does not convert, so the
        // two lists stay equally long and an index means the same point in both.
        cEntity.cPointX.push_back(
            TextToDouble(CellText(sgrdXY, iRow, kColumnX).toStdString(), 0.0, bOk));
        cEntity.cPointY.push_back(
            TextToDouble(CellText(sgrdXY, iRow, kColumnY).toStdString(), 0.0, bOk));
    }
    return true;
}

// ---- The grid ----

int TNCSplineCutFrm::PointRows() const {
    // With three points the grid has four rows and this gives 3, which is also the index of the
    // empty row. It is -1 for a moment while the grid is rebuilt from 0 rows.
    return sgrdXY->rowCount() - 1;
}

// currentRow is -1 when no cell is current. With three points, -1 becomes 3, the same answer as
// for a selected empty row, so the callers need to handle only one special case.
int TNCSplineCutFrm::SelectedRow() const {
    const int iRow = sgrdXY->currentRow();
    return iRow >= 0 && iRow <= PointRows() ? iRow : PointRows();
}

// The row must exist already. The grid takes ownership of the new items and deletes those they
// replace; the number column is left to NumberRows.
void TNCSplineCutFrm::SetPointRow(int iRow, const QString& sX, const QString& sY) {
    sgrdXY->setItem(iRow, kColumnX, new QTableWidgetItem(sX));
    sgrdXY->setItem(iRow, kColumnY, new QTableWidgetItem(sY));
}

// Numbers the whole grid anew, because inserting or deleting shifts the rows below: removing the
// second of three points leaves 1 and 3, which become 1 and 2. The numbers are for display only,
// as ToEntity does not read them.
void TNCSplineCutFrm::NumberRows() {
    for (int iRow = 0; iRow < sgrdXY->rowCount(); ++iRow)
        sgrdXY->setItem(
            iRow, kColumnNo,
            new QTableWidgetItem(iRow < PointRows() ? QString::number(iRow + 1) : QString()));
}

// The selected row moves down and the new point takes its place. With the empty row selected, or
// none, the point lands just before the empty row, which amounts to an append.
void TNCSplineCutFrm::InsertPoint() {
    const int iRow = SelectedRow();
    sgrdXY->insertRow(iRow);
    SetPointRow(iRow, editXNew->text(), editYNew->text());
    NumberRows();
}

void TNCSplineCutFrm::ReplacePoint() {
    const int iRow = SelectedRow();
    // The final row stays empty: replacing it adds a point.
    if (iRow == PointRows()) {
        AppendPoint();
        return;
    }
    SetPointRow(iRow, editXNew->text(), editYNew->text());
}

// Fills the empty row and then adds a new empty one below it: with three points, row 3 takes the
// texts and row 4 is inserted. The index is read before the insertion, since PointRows grows with
// it.
void TNCSplineCutFrm::AppendPoint() {
    const int iRow = PointRows();
    SetPointRow(iRow, editXNew->text(), editYNew->text());
    sgrdXY->insertRow(iRow + 1);
    NumberRows();
}

void TNCSplineCutFrm::DeletePoint() {
    const int iRow = SelectedRow();
    // The empty row must not be removed, or PointRows would take the last real point for it.
    if (iRow == PointRows())
        return;
    sgrdXY->removeRow(iRow);
    NumberRows();
}

// Dropping to 0 rows deletes the items, and the one row added back is the new empty row.
void TNCSplineCutFrm::ClearPoints() {
    sgrdXY->setRowCount(0);
    sgrdXY->setRowCount(1);
    NumberRows();
}

// Adds the imported points after those already in the grid; it does not replace them.
void TNCSplineCutFrm::ImportPoints() {
    std::vector<SPoint2> cPoints;
    // An import that fails or brings no points leaves grid and boxes alone. The test for an empty
    // list also protects the calls of back() below.
    if (!ImportSplinePoints(cPoints) || cPoints.empty())
        return;
    for (const SPoint2& sPoint : cPoints) {
        // The same steps as in AppendPoint, except that the numbering waits until the loop is
        // done, so that a long file does not renumber the grid for each point.
        const int iRow = PointRows();
        SetPointRow(iRow, ThreeDecimals(sPoint.x), ThreeDecimals(sPoint.y));
        sgrdXY->insertRow(iRow + 1);
    }
    NumberRows();
    // The New Point boxes end up with the last imported point.
    editXNew->setText(ThreeDecimals(cPoints.back().x));
    editYNew->setText(ThreeDecimals(cPoints.back().y));
}

// Stores the controls into the entity itself, not into a copy, and then has it draw its cut.
void TNCSplineCutFrm::Preview() {
    if (!pGLVyra)
        return;
    ToEntity();
    SCAMSplineCut& cEntity = cProtocol.Entity();
    // This must follow ToEntity, which has just filled the same fields from the disabled boxes;
    // the manager's current values have the last word.
    cEntity.TakeOverrides(cProtocol.ManagerValues());
    TGLPlot& cPlot = pGLVyra->Plot();
    cPlot.GLClear();
    // The line and error counts are required by the call and are dropped afterwards.
    int iLine = 0;
    int iErrorCount = 0;
    // A cut that cannot be made has said why; there is nothing to show.
    if (cEntity.GenerateCode(nullptr, iLine, iErrorCount, &cPlot))
        ShowModally(*pGLVyra);
}
