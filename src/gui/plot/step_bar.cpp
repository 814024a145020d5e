/*
 * Puts the stepping controls on a tool bar and keeps them matched to the stepper. Control runs one
 * way and display the other: clicks, the speed box and a typed line call the stepper, while the
 * label and the play picture change when the stepper signals back. A move that starts elsewhere,
 * such as with the editor's caret, therefore shows here too. The choice for the rest of the path
 * bypasses the stepper and goes out as the bar's own signal.
 */
#include "step_bar.h"

#include "program_stepper.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

// The order of the addWidget calls, those inside NewStepButton included, is the order on the bar.
// The widgets are made without a parent and belong to the bar once added.
TStepBar::TStepBar(TProgramStepper& cStepperToDrive, QWidget* pParent)
    : QToolBar(QStringLiteral("Step"), pParent), cStepper(cStepperToDrive) {
    setObjectName(QStringLiteral("StepBar"));
    setMovable(false);
    btnFirstLine = NewStepButton(QStyle::SP_MediaSkipBackward, QStringLiteral("First line"),
                                 QStringLiteral("btnFirstLine"));
    btnPreviousLine = NewStepButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Previous line"),
                                    QStringLiteral("btnPreviousLine"));
    btnPlay =
        NewStepButton(QStyle::SP_MediaPlay, QStringLiteral("Play"), QStringLiteral("btnPlay"));
    btnNextLine = NewStepButton(QStyle::SP_MediaSeekForward, QStringLiteral("Next line"),
                                QStringLiteral("btnNextLine"));
    btnLastLine = NewStepButton(QStyle::SP_MediaSkipForward, QStringLiteral("Last line"),
                                QStringLiteral("btnLastLine"));
    connect(btnFirstLine, &QToolButton::clicked, &cStepper, &TProgramStepper::GoToFirst);
    connect(btnPreviousLine, &QToolButton::clicked, &cStepper, &TProgramStepper::GoToPrevious);
    connect(btnNextLine, &QToolButton::clicked, &cStepper, &TProgramStepper::GoToNext);
    connect(btnLastLine, &QToolButton::clicked, &cStepper, &TProgramStepper::GoToLast);
    // The stepper is asked at each click, so one button serves both ways. Its picture is left to
    // ShowPlaying.
    connect(btnPlay, &QToolButton::clicked, this,
            [this] { cStepper.Playing() ? cStepper.Pause() : cStepper.Play(); });

    cbxLinesPerSecond = new QComboBox;
    cbxLinesPerSecond->setObjectName(QStringLiteral("cbxLinesPerSecond"));
    cbxLinesPerSecond->setToolTip(QStringLiteral("Lines per second while playing"));
    cbxLinesPerSecond->setFocusPolicy(Qt::NoFocus);
    for (const int iSpeed : TProgramStepper::kSpeeds)
        cbxLinesPerSecond->addItem(QStringLiteral("%1 lines/s").arg(iSpeed), iSpeed);
    // Found by the item's data: a pace of 10 gives index 3 of kSpeeds. Chosen before the
    // connection below, so that filling the box doesn't call back into the stepper.
    cbxLinesPerSecond->setCurrentIndex(cbxLinesPerSecond->findData(cStepper.LinesPerSecond()));
    connect(cbxLinesPerSecond, &QComboBox::currentIndexChanged, this,
            [this] { cStepper.SetLinesPerSecond(cbxLinesPerSecond->currentData().toInt()); });
    addWidget(cbxLinesPerSecond);
    addSeparator();

    addWidget(new QLabel(QStringLiteral("Go to line ")));
    editGoToLine = new QLineEdit;
    editGoToLine->setObjectName(QStringLiteral("editGoToLine"));
    // Nine digits fit an int, so a typed number can't overflow it. With a validator set,
    // returnPressed comes only for acceptable text, so Enter in an empty box does nothing.
    editGoToLine->setValidator(new QIntValidator(1, 999999999, editGoToLine));
    editGoToLine->setFixedWidth(editGoToLine->fontMetrics().horizontalAdvance(u'0') * 10);
    connect(editGoToLine, &QLineEdit::returnPressed, this, &TStepBar::GoToTypedLine);
    addWidget(editGoToLine);
    addSeparator();

    cbxRestOfPath = new QComboBox;
    cbxRestOfPath->setObjectName(QStringLiteral("cbxRestOfPath"));
    cbxRestOfPath->setToolTip(QStringLiteral("How the path after the current line is drawn"));
    cbxRestOfPath->setFocusPolicy(Qt::NoFocus);
    cbxRestOfPath->addItem(QStringLiteral("Rest faint"), static_cast<int>(EPathRest::Faint));
    cbxRestOfPath->addItem(QStringLiteral("Rest hidden"), static_cast<int>(EPathRest::Hidden));
    // Connected after the items are in: the first addItem makes its item current, which would
    // otherwise send PathRestChanged from the constructor.
    connect(cbxRestOfPath, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT PathRestChanged(PathRest()); });
    addWidget(cbxRestOfPath);
    addSeparator();

    lblStepLine = new QLabel;
    lblStepLine->setObjectName(QStringLiteral("lblStepLine"));
    addWidget(lblStepLine);

    connect(&cStepper, &TProgramStepper::LineChanged, this, &TStepBar::ShowPosition);
    connect(&cStepper, &TProgramStepper::PlayingChanged, this, &TStepBar::ShowPlaying);
    ShowPosition();
}

// Auto-repeat sends clicked again while a button is held down. On the play button that would flip
// between playing and pause, so it is left out by its object name, which must match the one given
// in the constructor.
QToolButton* TStepBar::NewStepButton(QStyle::StandardPixmap ePicture, const QString& sHint,
                                     const QString& sName) {
    auto* pButton = new QToolButton;
    pButton->setObjectName(sName);
    pButton->setIcon(style()->standardIcon(ePicture));
    pButton->setToolTip(sHint);
    pButton->setStatusTip(sHint);
    pButton->setFocusPolicy(Qt::NoFocus);
    // Held down, the step buttons step on.
    pButton->setAutoRepeat(sName != QLatin1String("btnPlay"));
    addWidget(pButton);
    return pButton;
}

EPathRest TStepBar::PathRest() const {
    return static_cast<EPathRest>(cbxRestOfPath->currentData().toInt());
}

void TStepBar::ShowPosition() {
    const bool bProgram = cStepper.HasProgram();
    // The speed and rest boxes stay enabled: they are settings that hold without a program.
    for (QWidget* pControl : std::initializer_list<QWidget*>{
             btnFirstLine, btnPreviousLine, btnPlay, btnNextLine, btnLastLine, editGoToLine})
        pControl->setEnabled(bProgram);
    // arg fills the lowest place marker first, so the current, first and last line must come in
    // this order.
    lblStepLine->setText(bProgram ? QStringLiteral("Line %1 (%2 to %3)")
                                        .arg(cStepper.Line())
                                        .arg(cStepper.FirstLine())
                                        .arg(cStepper.LastLine())
                                  : QStringLiteral("No program to step through"));
}

void TStepBar::ShowPlaying(bool bPlaying) {
    btnPlay->setIcon(
        style()->standardIcon(bPlaying ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString sHint = bPlaying ? QStringLiteral("Pause") : QStringLiteral("Play");
    btnPlay->setToolTip(sHint);
    btnPlay->setStatusTip(sHint);
}

void TStepBar::GoToTypedLine() {
    bool bNumber = false;
    const int iLine = editGoToLine->text().toInt(&bNumber);
    if (bNumber)
        cStepper.GoToLine(iLine);
}
