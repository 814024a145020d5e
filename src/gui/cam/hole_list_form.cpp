/*
 * Edits an array of drilled holes held by the dialog protocol: ToControls copies the entity into
 * the boxes and the grid, and ToEntity reads them back. In between, the grid alone holds the first
 * holes, as cell texts, so the row buttons and the import change nothing in the entity until
 * ToEntity runs. A row is created first and then filled by SetRow, and NumberRows must follow a
 * change in the number of rows, because column N is plain text that does not renumber itself. The
 * disabled drill and Z traverse boxes are written but not read back.
 */
#include "cam/hole_list_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "util/numeric_text.h"
#include "util/platform.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The order matches the header labels N, X, Y. Column N only shows the position of a row; ToEntity
// reads just X and Y.
constexpr int kColumnN = 0;
constexpr int kColumnX = 1;
constexpr int kColumnY = 2;
constexpr const char* kCaption = "Edit Hole Array";
// The position in this list is the number StartImport compares with checkedId, so a further format
// needs its own branch there.
constexpr std::array<const char*, 1> kImportFormats = {
    "Import \"first holes\" from Caddy text file "};

// Grid cells are edited in a box with the coordinates' input rule.
class TCoordinateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box is made without a parent, so it gets the one the view passes in; otherwise the
    // editor would open as a window of its own instead of inside the cell. The inherited delegate
    // code then carries the text between cell and box.
    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        QLineEdit* pEdit = NewNumberBox("editCell", kSigned4_3);
        pEdit->setParent(pParent);
        return pEdit;
    }
};

// A cell that never received an item gives a null pointer here and reads as an empty text, so
// callers need no check of their own.
QString CellText(const QTableWidget* pGrid, int iRow, int iColumn) {
    const QTableWidgetItem* pItem = pGrid->item(iRow, iColumn);
    return pItem ? pItem->text() : QString();
}

// The page starts without a parent; addTab takes it over, and the layout hands the widgets it
// manages to the page.
QWidget* NewPage(QLayout* pLayout) {
    auto* pPage = new QWidget;
    pPage->setLayout(pLayout);
    return pPage;
}

} // namespace

// The protocol gets a reference to this view before any box exists, so the boxes must all be made
// before ToControls runs at the end.
THoleListFrm::THoleListFrm(QWidget* pParent) : QDialog(pParent), cProtocol(kCaption, *this) {
    setObjectName(QStringLiteral("HoleListFrm"));
    setWindowTitle(QString::fromLatin1(kCaption));

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editRowsNumber = NewNumberBox("editRowsNumber", kInteger5);
    editRowsSpacing = NewNumberBox("editRowsSpacing", kSigned4_3);
    editColsNumber = NewNumberBox("editColsNumber", kInteger5);
    editColsSpacing = NewNumberBox("editColsSpacing", kSigned4_3);
    editZ1 = NewNumberBox("editZ1", kSigned4_3);
    editZ2 = NewNumberBox("editZ2", kSigned4_3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger5);
    editStepDown = NewNumberBox("editStepDown", kSigned4_3);
    editFeedDown = NewNumberBox("editFeedDown", kInteger5);
    editDrillDiameter = NewNumberBox("editDrillDiameter", kDecimal4_3);
    editDrillTipAngle = NewNumberBox("editDrillTipAngle", kDecimal3_3);
    editToolNo = NewNumberBox("editToolNo", kInteger2);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    // The manager's values: the preceding tool change's drill and the header's safe Z.
    for (QLineEdit* pEdit : {editDrillDiameter, editDrillTipAngle, editToolNo, editZTravers})
        pEdit->setEnabled(false);

    sgrdStartPoints = new QTableWidget(0, 3);
    sgrdStartPoints->setObjectName(QStringLiteral("sgrdStartPoints"));
    sgrdStartPoints->setHorizontalHeaderLabels(
        {QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("Y")});
    sgrdStartPoints->verticalHeader()->hide();
    sgrdStartPoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgrdStartPoints->setSelectionMode(QAbstractItemView::SingleSelection);
    // setItemDelegate does not take ownership; the grid deletes the delegate because it is passed
    // as its parent.
    sgrdStartPoints->setItemDelegate(new TCoordinateDelegate(sgrdStartPoints));
    const int aWidths[] = {40, 100, 100};
    for (int iColumn = 0; iColumn < 3; ++iColumn)
        sgrdStartPoints->setColumnWidth(iColumn, aWidths[iColumn]);
    // The column widths add up to 240, and 24 more are left over, so the three columns fit without
    // scrolling sideways.
    sgrdStartPoints->setMinimumWidth(40 + 100 + 100 + 24);

    // One entry per button: the member function pointer lets a single loop connect them all, so a
    // new button needs only a new line in the table.
    struct SGridButton {
        const char* pCaption;
        const char* pName;
        void (THoleListFrm::*fnAction)();
    };
    // The order here is the order of the buttons from top to bottom.
    const SGridButton aGridButtons[] = {
        {"Duplicate", "btnDuplicate", &THoleListFrm::DuplicateRow},
        {"Insert", "btnInsert", &THoleListFrm::InsertRow},
        {"Append", "btnAppend", &THoleListFrm::AppendRow},
        {"Delete", "btnDelete", &THoleListFrm::DeleteRow},
        {"Move Up    ", "btnMoveUp", &THoleListFrm::MoveRowUp},
        {"Move Down", "btnMoveDown", &THoleListFrm::MoveRowDown},
    };
    auto* pGridButtons = new QVBoxLayout;
    for (const SGridButton& sButton : aGridButtons) {
        QPushButton* pButton =
            NewButton(QString::fromLatin1(sButton.pCaption), QString::fromLatin1(sButton.pName));
        connect(pButton, &QPushButton::clicked, this, sButton.fnAction);
        pGridButtons->addWidget(pButton);
    }
    // The stretch takes the spare height and keeps the buttons together at the top.
    pGridButtons->addStretch(1);
    auto* pFirstHoles = new QHBoxLayout;
    pFirstHoles->addWidget(sgrdStartPoints, 1);
    pFirstHoles->addLayout(pGridButtons);

    auto* pArray = new QFormLayout;
    pArray->addRow(QStringLiteral("Number of rows"), editRowsNumber);
    pArray->addRow(QStringLiteral("Spacing (dY)"), editRowsSpacing);
    pArray->addRow(QStringLiteral("Number of columns"), editColsNumber);
    pArray->addRow(QStringLiteral("Spacing (dX)"), editColsSpacing);

    auto* pAllHoles = new QFormLayout;
    pAllHoles->addRow(QStringLiteral("Top of material"), editZ1);
    pAllHoles->addRow(QStringLiteral("Bottom of hole"), editZ2);
    pAllHoles->addRow(QStringLiteral("Spindle Speed"), editSpindleSpeed);
    pAllHoles->addRow(QStringLiteral("Step down"), editStepDown);
    pAllHoles->addRow(QStringLiteral("Feedrate down"), editFeedDown);
    pAllHoles->addRow(QStringLiteral("Diameter"), editDrillDiameter);
    pAllHoles->addRow(QStringLiteral("Tip Angle"), editDrillTipAngle);
    pAllHoles->addRow(QStringLiteral("Tool no"), editToolNo);
    pAllHoles->addRow(QStringLiteral("Traverse Z"), editZTravers);

    editImportFileName = new QLineEdit;
    editImportFileName->setObjectName(QStringLiteral("editImportFileName"));
    auto* btnBrowse = NewButton(QStringLiteral("Browse ..."), QStringLiteral("btnBrowse"));
    connect(btnBrowse, &QPushButton::clicked, this, &THoleListFrm::BrowseImportFile);
    const SRadioGroup sFormat = NewRadioGroup("rgrpImportFormat", "Import Format", kImportFormats);
    // Only the button group is kept as a member, since StartImport asks it for the checked format;
    // the box around it just goes into the layout.
    rgrpImportFormat = sFormat.pButtons;
    // A format is chosen from the start, because StartImport returns silently when the checked id
    // is not 0.
    SelectItem(rgrpImportFormat, 0);
    auto* btnStartImport =
        NewButton(QStringLiteral("Start Import"), QStringLiteral("btnStartImport"));
    connect(btnStartImport, &QPushButton::clicked, this, &THoleListFrm::StartImport);
    auto* pFileRow = new QHBoxLayout;
    pFileRow->addWidget(editImportFileName, 1);
    pFileRow->addWidget(btnBrowse);
    auto* pImport = new QVBoxLayout;
    pImport->addWidget(new QLabel(QStringLiteral("Import file name")));
    pImport->addLayout(pFileRow);
    pImport->addWidget(sFormat.pBox);
    pImport->addWidget(btnStartImport, 0, Qt::AlignLeft);
    pImport->addStretch(1);

    auto* pPages = new QTabWidget;
    pPages->setObjectName(QStringLiteral("pgctrlHoleList"));
    // Every page's title in view.
    pPages->setUsesScrollButtons(false);
    pPages->addTab(NewPage(pFirstHoles), QStringLiteral("First hole in each array"));
    pPages->addTab(NewPage(pArray), QStringLiteral("Array settings"));
    pPages->addTab(NewPage(pAllHoles), QStringLiteral("Settings for all holes"));
    pPages->addTab(NewPage(pImport), QStringLiteral("Import"));

    auto* pLabel = new QFormLayout;
    // The label sits above the tabs, so it stays in view whichever page is open.
    pLabel->addRow(QStringLiteral("Descriptive lable"), editLable);
    // Giving the layout the dialog as parent makes the dialog the owner of the widgets placed in
    // it, so the raw pointers in the class are never deleted by hand.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pLabel);
    pLayout->addWidget(pPages, 1);
    // The array has no preview: its button does nothing.
    pLayout->addLayout(NewProtocolButtons(this, cProtocol).pRow);

    // Comes last because it writes into boxes and the grid, which must exist by now.
    ToControls();
}

// accept ends the exec started by ShowModal. When the dialog is not on screen there is no such
// loop to end, and accept would still set a result and send its signals.
void THoleListFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// ---- Controls and entity ----

void THoleListFrm::ToControls() {
    // The disabled boxes show the manager's values, which replace the entity's on Apply.
    TCAMHoleDrilled cShown = cProtocol.Entity();
    // The overrides go into the copy, so showing the dialog leaves the protocol's entity
    // unchanged.
    cShown.TakeOverrides(cProtocol.ManagerValues());
    editLable->setText(ShownText(cShown.EntityName));
    // Going through 0 rows throws away the old items and the current row, so nothing of an earlier
    // entity stays in the grid or selected.
    sgrdStartPoints->setRowCount(0);
    sgrdStartPoints->setRowCount(cShown.FirstHoleCount());
    // The X and Y lists run in parallel: entry i of both belongs to grid row i, and both must hold
    // at least FirstHoleCount entries.
    for (int i = 0; i < cShown.FirstHoleCount(); ++i)
        SetRow(i, LengthText(cShown.cFirstX[static_cast<std::size_t>(i)]),
               LengthText(cShown.cFirstY[static_cast<std::size_t>(i)]));
    NumberRows();
    editRowsNumber->setText(QString::number(cShown.iRows));
    editRowsSpacing->setText(LengthText(cShown.dRowSpacing));
    editColsNumber->setText(QString::number(cShown.iColumns));
    editColsSpacing->setText(LengthText(cShown.dColumnSpacing));
    editZ1->setText(LengthText(cShown.dZ1));
    editZ2->setText(LengthText(cShown.dZ2));
    editSpindleSpeed->setText(QString::number(cShown.iSpindleSpeed));
    editStepDown->setText(LengthText(cShown.dStepDown));
    editFeedDown->setText(QString::number(cShown.iDownFeed));
    editDrillDiameter->setText(LengthText(cShown.dDrillDiameter));
    editDrillTipAngle->setText(LengthText(cShown.dTipAngle));
    editToolNo->setText(QString::number(cShown.iToolNumber));
    editZTravers->setText(LengthText(cShown.dZTraverse));
}

// Checks the rows from the top and asks at most once per row, even when both its cells are bad.
// With "12.5" and "abc" in the second row the question names set 2; Yes stores 12.5 and 0, so the
// good coordinate is kept, and No returns false at once.
bool THoleListFrm::ToEntity() {
    // The grid first, into lists of its own, so that a No leaves the entity as it was.
    const int iRows = sgrdStartPoints->rowCount();
    std::vector<double> cX;
    std::vector<double> cY;
    for (int iRow = 0; iRow < iRows; ++iRow) {
        // An empty cell is 0, as an empty box is.
        const auto Cell = [&](int iColumn, bool& bOk) {
            return TextToDouble(CellText(sgrdStartPoints, iRow, iColumn).toStdString(), 0, bOk);
        };
        bool bXOk = true;
        bool bYOk = true;
        const double dX = Cell(kColumnX, bXOk);
        const double dY = Cell(kColumnY, bYOk);
        const bool bOk = bXOk && bYOk;
        if (!bOk && Platform().ShowMessage(EMsgKind::Error, EMsgButtons::YesNo, "Data Error",
                                           "Error converting text to floating point in First "
                                           "Hole set no. " +
                                               std::to_string(iRow + 1) + "\nReplace by zero's?") !=
                        EMsgAnswer::Yes)
            return false;
        // Each coordinate is judged by its own flag, and both lists grow by one in every round, so
        // they stay equally long.
        cX.push_back(bXOk ? dX : 0);
        cY.push_back(bYOk ? dY : 0);
    }
    // From here on nothing can refuse any more, so the entity is changed only after every row has
    // been accepted.
    TCAMHoleDrilled& cEntity = cProtocol.Entity();
    cEntity.cFirstX = std::move(cX);
    cEntity.cFirstY = std::move(cY);
    // The count is set after the lists are in place; both hold exactly iRows entries at this
    // point.
    cEntity.SetFirstHoleCount(iRows);
    cEntity.EntityName = BoxText(editLable);
    cEntity.dRowSpacing = BoxValue(editRowsSpacing, 0);
    cEntity.dColumnSpacing = BoxValue(editColsSpacing, 0);
    // A text that does not convert gives one row, and likewise one column, which leaves the first
    // holes without repeats.
    cEntity.iRows = BoxInt(editRowsNumber, 1);
    cEntity.iColumns = BoxInt(editColsNumber, 1);
    cEntity.dZ1 = BoxValue(editZ1, 0);
    cEntity.dZ2 = BoxValue(editZ2, 0);
    // The fallbacks for step down, spindle speed and feed are 10, 1000 and 500, not zero as for
    // the heights and spacings.
    cEntity.dStepDown = BoxValue(editStepDown, 10.0);
    cEntity.iSpindleSpeed = BoxInt(editSpindleSpeed, 1000);
    cEntity.iDownFeed = BoxInt(editFeedDown, 500);
    return true;
}

// ---- The grid ----

int THoleListFrm::SelectedRow() const {
    // Goes by the current cell, which is -1 in a grid where none is set; that value passes through
    // the comparison unchanged. Callers must test for it before touching a row.
    const int iRow = sgrdStartPoints->currentRow();
    return iRow < sgrdStartPoints->rowCount() ? iRow : -1;
}

// The row must exist already. setItem takes over the new items and deletes the ones they replace,
// so item pointers fetched earlier are invalid afterwards. Column N is left to NumberRows.
void THoleListFrm::SetRow(int iRow, const QString& sX, const QString& sY) {
    sgrdStartPoints->setItem(iRow, kColumnX, new QTableWidgetItem(sX));
    sgrdStartPoints->setItem(iRow, kColumnY, new QTableWidgetItem(sY));
}

// Rebuilds the whole column rather than patching it: after the second of three rows is deleted the
// texts read 1 and 3, and this makes them 1 and 2.
void THoleListFrm::NumberRows() {
    for (int iRow = 0; iRow < sgrdStartPoints->rowCount(); ++iRow) {
        auto* pItem = new QTableWidgetItem(QString::number(iRow + 1));
        // Clearing the editable flag keeps the number from being typed over; the coordinate cells
        // keep the default flags and stay editable.
        pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable);
        sgrdStartPoints->setItem(iRow, kColumnN, pItem);
    }
}

// Exchanges only the coordinates, since the number belongs to the position and stays right without
// NumberRows. Both rows must exist.
void THoleListFrm::SwapRows(int iRow, int iOther) {
    // The texts are copied first, because the first SetRow deletes the items they come from.
    const QString sX = CellText(sgrdStartPoints, iRow, kColumnX);
    const QString sY = CellText(sgrdStartPoints, iRow, kColumnY);
    SetRow(iRow, CellText(sgrdStartPoints, iOther, kColumnX),
           CellText(sgrdStartPoints, iOther, kColumnY));
    SetRow(iOther, sX, sY);
    // The selection follows the moved hole, so pressing the button again carries the same hole on
    // by one more row.
    sgrdStartPoints->setCurrentCell(iOther, kColumnX);
}

// The copy goes below the selected row, so that row keeps its index and can still be read by iRow
// after the insertion.
void THoleListFrm::DuplicateRow() {
    const int iRow = SelectedRow();
    if (iRow < 0)
        return;
    sgrdStartPoints->insertRow(iRow + 1);
    SetRow(iRow + 1, CellText(sgrdStartPoints, iRow, kColumnX),
           CellText(sgrdStartPoints, iRow, kColumnY));
    NumberRows();
}

// The blank row goes above the selected one. In an empty grid there is nothing to select and this
// does nothing; AppendRow is the way to start.
void THoleListFrm::InsertRow() {
    const int iRow = SelectedRow();
    if (iRow < 0)
        return;
    sgrdStartPoints->insertRow(iRow);
    SetRow(iRow, QString(), QString());
    NumberRows();
}

// Needs no selection: the old row count is the index of the new last row.
void THoleListFrm::AppendRow() {
    const int iRow = sgrdStartPoints->rowCount();
    sgrdStartPoints->insertRow(iRow);
    SetRow(iRow, QString(), QString());
    NumberRows();
}

void THoleListFrm::DeleteRow() {
    const int iRow = SelectedRow();
    if (iRow < 0)
        return;
    sgrdStartPoints->removeRow(iRow);
    NumberRows();
}

// The test excludes both the first row, 0, and no selection, -1.
void THoleListFrm::MoveRowUp() {
    const int iRow = SelectedRow();
    if (iRow > 0)
        SwapRows(iRow, iRow - 1);
}

void THoleListFrm::MoveRowDown() {
    const int iRow = SelectedRow();
    // The first test is needed for the case of no selection: -1 + 1 is 0, which is less than the
    // row count of any filled grid and would pass the second test alone.
    if (iRow >= 0 && iRow + 1 < sgrdStartPoints->rowCount())
        SwapRows(iRow, iRow + 1);
}

// ---- Import ----

void THoleListFrm::BrowseImportFile() {
    SFileDialog sDialog;
    sDialog.sTitle = "Select file to import";
    sDialog.sFilter = "All files (*.*)|*.*";
    // Whatever already stands in the box is handed to the file dialog as its file name.
    sDialog.sFileName = BoxText(editImportFileName);
    std::string sPath;
    // When the dialog reports false the box keeps its text.
    if (Platform().RunOpenDialog(sDialog, sPath))
        editImportFileName->setText(QString::fromStdString(sPath));
}

// Adds the points below the existing rows and replaces none. With 2 rows in the grid and 3 points
// in the file, the new rows get numbers 3 to 5 and the message reports 3 points.
void THoleListFrm::StartImport() {
    if (rgrpImportFormat->checkedId() != 0)
        return;
    std::vector<SPoint2> cPoints;
    // A failed import returns before the grid is touched and shows no completion message.
    if (!ImportHoleList(editImportFileName->text().toStdString(), cPoints))
        return;
    for (const SPoint2& sPoint : cPoints) {
        const int iRow = sgrdStartPoints->rowCount();
        sgrdStartPoints->insertRow(iRow);
        SetRow(iRow, LengthText(sPoint.x), LengthText(sPoint.y));
    }
    // Once after the loop is enough, as it renumbers every row.
    NumberRows();
    Platform().ShowMessage(EMsgKind::Information, EMsgButtons::Ok, "Import Complete",
                           "Imported " + std::to_string(cPoints.size()) + " points");
}
