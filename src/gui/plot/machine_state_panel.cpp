#include "machine_state_panel.h"

#include "program_stepper.h"
#include "step/line_explanation.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <functional>

namespace {

QString Millimetres(int iThousandths) {
    return iThousandths == kUnset ? QStringLiteral("-")
                                  : QString::number(iThousandths * 0.001, 'f', 3);
}

QString Plane(int iPlane) {
    switch (iPlane) {
    case 1:
        return QStringLiteral("XY (G17)");
    case 2:
        return QStringLiteral("ZX (G18)");
    case 3:
        return QStringLiteral("YZ (G19)");
    default:
        return QStringLiteral("-");
    }
}

QString DiamComp(int iComp) {
    if (iComp == kUnset)
        return QStringLiteral("-");
    if (iComp == 0)
        return QStringLiteral("off (G40)");
    return iComp > 0 ? QStringLiteral("left (G41), D%1").arg(iComp)
                     : QStringLiteral("right (G42), D%1").arg(-iComp);
}

QString Spindle(const SStepState& sState) {
    if (!sState.bSpindleOn)
        return QStringLiteral("off");
    return sState.iSpindleDirection < 0 ? QStringLiteral("counter-clockwise (M04)")
                                        : QStringLiteral("clockwise (M03)");
}

QString Position(const SStepState& sState, int iAxis) {
    return Millimetres(sState.cProgramPosition[iAxis]) + QStringLiteral("  (machine ") +
           Millimetres(sState.cMachinePosition[iAxis]) + QStringLiteral(")");
}

struct SStateRow {
    const char* pItem;
    std::uint32_t iItems; // the EStepItem bits that mark the row changed
    std::function<QString(const SStepState&)> fnValue;
};

const std::vector<SStateRow>& StateRows() {
    static const std::vector<SStateRow> cRows = {
        {"Tool", kStepTool,
         [](const SStepState& s) {
             return s.iTool == 0 ? QStringLiteral("none") : QStringLiteral("T%1").arg(s.iTool);
         }},
        {"Spindle", kStepSpindleOn | kStepSpindleDirection, Spindle},
        {"Spindle speed", kStepSpindleSpeed,
         [](const SStepState& s) { return QStringLiteral("%1 rpm").arg(s.iSpindleSpeed); }},
        {"Coolant", kStepCoolant,
         [](const SStepState& s) {
             return s.bCoolantOn ? QStringLiteral("on") : QStringLiteral("off");
         }},
        {"Feed", kStepFeedRate,
         [](const SStepState& s) {
             return s.iFeedRate == kUnset ? QStringLiteral("-")
                                          : QStringLiteral("%1 mm/min").arg(s.iFeedRate);
         }},
        {"Plane", kStepPlane, [](const SStepState& s) { return Plane(s.iPlane); }},
        {"Diameter compensation", kStepDiamComp,
         [](const SStepState& s) { return DiamComp(s.iDiamComp); }},
        {"Length compensation", kStepLengthComp,
         [](const SStepState& s) {
             if (s.iLengthComp == kUnset)
                 return QStringLiteral("-");
             return s.iLengthComp == 0 ? QStringLiteral("off (G49)")
                                       : QStringLiteral("on (G43), H%1").arg(s.iLengthComp);
         }},
        {"Positioning", kStepPositioning,
         [](const SStepState& s) {
             if (s.iPositioning < 0)
                 return QStringLiteral("-");
             return s.iPositioning == 0 ? QStringLiteral("absolute (G90)")
                                        : QStringLiteral("relative (G91)");
         }},
        {"Work offset", kStepWorkOffset,
         [](const SStepState& s) {
             return s.iWorkOffset == 0 ? QStringLiteral("none")
                                       : QStringLiteral("G%1").arg(s.iWorkOffset);
         }},
        {"Origin", kStepOrigin,
         [](const SStepState& s) {
             if (!s.bOriginSet && s.iWorkOffset == 0)
                 return QStringLiteral("not set");
             return QStringLiteral("X%1 Y%2 Z%3")
                 .arg(Millimetres(s.cOrigin[kAxisX]), Millimetres(s.cOrigin[kAxisY]),
                      Millimetres(s.cOrigin[kAxisZ]));
         }},
        {"X", kStepPositionX, [](const SStepState& s) { return Position(s, kAxisX); }},
        {"Y", kStepPositionY, [](const SStepState& s) { return Position(s, kAxisY); }},
        {"Z", kStepPositionZ, [](const SStepState& s) { return Position(s, kAxisZ); }},
        {"B", kStepPositionB, [](const SStepState& s) { return Position(s, kAxisB); }},
        {"Machining time", kStepTotals,
         [](const SStepState& s) {
             return QStringLiteral("%1 min (feed %2, rapid %3)")
                 .arg(s.sTotals.dFeedTime + s.sTotals.dRapidTime, 0, 'f', 2)
                 .arg(s.sTotals.dFeedTime, 0, 'f', 2)
                 .arg(s.sTotals.dRapidTime, 0, 'f', 2);
         }},
        {"Distances", kStepTotals,
         [](const SStepState& s) {
             return QStringLiteral("feed %1 mm, rapid %2 mm")
                 .arg(s.sTotals.dFeedDistance, 0, 'f', 1)
                 .arg(s.sTotals.dRapidDistance, 0, 'f', 1);
         }},
    };
    return cRows;
}

} // namespace

TMachineStatePanel::TMachineStatePanel(const TProgramStepper& cStepperToShow, QWidget* pParent)
    : QDockWidget(QStringLiteral("Machine State"), pParent), cStepper(cStepperToShow) {
    setObjectName(QStringLiteral("MachineStatePanel"));
    grdMachineState = new QTableWidget(static_cast<int>(StateRows().size()), 2);
    grdMachineState->setObjectName(QStringLiteral("grdMachineState"));
    grdMachineState->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    grdMachineState->verticalHeader()->hide();
    grdMachineState->horizontalHeader()->setStretchLastSection(true);
    grdMachineState->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMachineState->setSelectionMode(QAbstractItemView::NoSelection);
    grdMachineState->setFocusPolicy(Qt::NoFocus);
    for (int iRow = 0; iRow < grdMachineState->rowCount(); ++iRow) {
        grdMachineState->setItem(
            iRow, 0, new QTableWidgetItem(QString::fromLatin1(StateRows()[iRow].pItem)));
        grdMachineState->setItem(iRow, 1, new QTableWidgetItem);
    }
    grdMachineState->resizeColumnToContents(0);
    grdMachineState->verticalHeader()->setDefaultSectionSize(
        grdMachineState->fontMetrics().height() + 4);

    btnExplainLine = new QPushButton(QStringLiteral("Explain this line"));
    btnExplainLine->setObjectName(QStringLiteral("btnExplainLine"));
    btnExplainLine->setCheckable(true);
    btnExplainLine->setFocusPolicy(Qt::NoFocus);
    memoExplanation = new QTextBrowser;
    memoExplanation->setObjectName(QStringLiteral("memoExplanation"));
    memoExplanation->hide();
    connect(btnExplainLine, &QPushButton::toggled, this, [this](bool bOn) {
        memoExplanation->setVisible(bOn);
        ShowExplanation();
    });

    auto* pClient = new QWidget;
    auto* pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addWidget(grdMachineState, 2);
    pLayout->addWidget(btnExplainLine);
    pLayout->addWidget(memoExplanation, 1);
    setWidget(pClient);

    connect(&cStepper, &TProgramStepper::LineChanged, this, [this] {
        ShowState();
        ShowExplanation();
    });
    ShowState();
}

void TMachineStatePanel::ShowState() {
    const SStepState& sState = cStepper.State();
    const bool bProgram = cStepper.HasProgram();
    for (int iRow = 0; iRow < grdMachineState->rowCount(); ++iRow) {
        const SStateRow& sRow = StateRows()[static_cast<std::size_t>(iRow)];
        QTableWidgetItem* pValue = grdMachineState->item(iRow, 1);
        const bool bChanged = bProgram && (sState.iChanged & sRow.iItems) != 0;
        pValue->setText(bProgram ? sRow.fnValue(sState) : QString());
        QFont cFont = pValue->font();
        cFont.setBold(bChanged);
        pValue->setFont(cFont);
        pValue->setBackground(bChanged ? QColor(255, 240, 150) : QColor(Qt::transparent));
        pValue->setData(Qt::UserRole, bChanged);
    }
    btnExplainLine->setEnabled(bProgram);
}

void TMachineStatePanel::ShowExplanation() {
    if (!btnExplainLine->isChecked())
        return;
    memoExplanation->clear();
    if (!cStepper.HasProgram())
        return;
    const int iLine = cStepper.Line();
    const SLineExplanation sExplanation =
        ExplainLine(cStepper.LineText(iLine), cStepper.InputType(), cStepper.State().iPlane,
                    pMessages ? FindingsOfLine(*pMessages, iLine) : std::vector<std::string>{});
    QString sHtml = QStringLiteral("<p><b>Line %1:</b> <tt>%2</tt></p><ul>")
                        .arg(iLine)
                        .arg(QString::fromLatin1(cStepper.LineText(iLine)).toHtmlEscaped());
    for (const SWordExplanation& sWord : sExplanation.cWords) {
        sHtml += QStringLiteral("<li>") + QString::fromLatin1(sWord.Text()).toHtmlEscaped();
        if (!sWord.bAdmitted)
            sHtml += QStringLiteral(" <font color=\"#c00000\">- not admitted: %1</font>")
                         .arg(QString::fromLatin1(sWord.sRefusal).toHtmlEscaped());
        sHtml += QStringLiteral("</li>");
    }
    sHtml += QStringLiteral("</ul>");
    if (sExplanation.cFindings.empty())
        sHtml += QStringLiteral("<p>No findings on this line.</p>");
    for (const std::string& sFinding : sExplanation.cFindings)
        sHtml +=
            QStringLiteral("<p><tt>%1</tt></p>").arg(QString::fromLatin1(sFinding).toHtmlEscaped());
    memoExplanation->setHtml(sHtml);
}

int TMachineStatePanel::Row(const QString& sItem) const {
    for (int iRow = 0; iRow < grdMachineState->rowCount(); ++iRow)
        if (grdMachineState->item(iRow, 0)->text() == sItem)
            return iRow;
    return -1;
}

QString TMachineStatePanel::Value(const QString& sItem) const {
    const int iRow = Row(sItem);
    return iRow < 0 ? QString() : grdMachineState->item(iRow, 1)->text();
}

bool TMachineStatePanel::Changed(const QString& sItem) const {
    const int iRow = Row(sItem);
    return iRow >= 0 && grdMachineState->item(iRow, 1)->data(Qt::UserRole).toBool();
}

QString TMachineStatePanel::Explanation() const {
    return memoExplanation->toPlainText();
}
