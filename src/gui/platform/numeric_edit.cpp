#include "numeric_edit.h"

#include "util/numeric_text.h"

#include <QLineEdit>

void AttachNumberFormat(QLineEdit* pEdit, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                        int iDecimals) {
    AttachNumberFormat(
        pEdit, [bSignAllowed] { return bSignAllowed; }, iIntDigits, bPointAllowed, iDecimals);
}

void AttachNumberFormat(QLineEdit* pEdit, std::function<bool()> fnSignAllowed, int iIntDigits,
                        bool bPointAllowed, int iDecimals) {
    // textEdited fires for the user's changes only, which is when a box counts as modified.
    QObject::connect(pEdit, &QLineEdit::textEdited, pEdit, [=](const QString& sText) {
        SEditBox sBox{sText.toLatin1().toStdString(), pEdit->cursorPosition(), true};
        if (!ValidateEdit(sBox, fnSignAllowed(), iIntDigits, bPointAllowed, iDecimals, false, true))
            return;
        pEdit->setText(
            QString::fromLatin1(sBox.sText.data(), static_cast<qsizetype>(sBox.sText.size())));
        pEdit->setCursorPosition(sBox.iCaret);
    });
}

double BoxValue(const QLineEdit* pEdit, double dDefault) {
    bool bOk = true;
    return TextToDouble(pEdit->text().toLatin1().toStdString(), dDefault, bOk);
}
