// The small find and find-and-replace dialogs of the editor. They only collect the texts and
// pass the button presses on; the main window does the searching.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    TSearchDialog(bool bWithReplace, QWidget* pParent);

    QString FindText() const;
    QString ReplaceText() const;
    void SetFindText(const QString& sText);
    // Shows the dialog with its top-right corner at the given global point.
    void ShowAtTopRight(const QPoint& cCorner);

Q_SIGNALS:
    void FindNextRequested();
    void ReplaceRequested();
    void ReplaceAllRequested();

private:
    QLineEdit* editFind;
    QLineEdit* editReplace = nullptr;
};
