#include "search_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSearchDialog::TSearchDialog(bool bWithReplace, QWidget* pParent)
    : QDialog(pParent), editFind(new QLineEdit(this)) {
    setWindowTitle(bWithReplace ? tr("Replace") : tr("Find"));
    auto* pFields = new QFormLayout;
    pFields->addRow(tr("Fi&nd what:"), editFind);
    auto* pButtons = new QDialogButtonBox(Qt::Vertical);
    auto* btnFindNext = pButtons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    btnFindNext->setDefault(true);
    connect(btnFindNext, &QPushButton::clicked, this, &TSearchDialog::FindNextRequested);
    if (bWithReplace) {
        editReplace = new QLineEdit(this);
        pFields->addRow(tr("Re&place with:"), editReplace);
        connect(pButtons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole),
                &QPushButton::clicked, this, &TSearchDialog::ReplaceRequested);
        connect(pButtons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole),
                &QPushButton::clicked, this, &TSearchDialog::ReplaceAllRequested);
    }
    connect(pButtons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &QDialog::hide);

    auto* pLayout = new QHBoxLayout(this);
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pFields);
    pLeft->addStretch();
    pLayout->addLayout(pLeft, 1);
    pLayout->addWidget(pButtons);
    resize(420, sizeHint().height());
}

QString TSearchDialog::FindText() const {
    return editFind->text();
}

QString TSearchDialog::ReplaceText() const {
    return editReplace ? editReplace->text() : QString();
}

void TSearchDialog::SetFindText(const QString& sText) {
    editFind->setText(sText);
}

void TSearchDialog::ShowAtTopRight(const QPoint& cCorner) {
    move(cCorner.x() - frameGeometry().width(), cCorner.y());
    show();
    raise();
    activateWindow();
    editFind->setFocus();
    editFind->selectAll();
}
