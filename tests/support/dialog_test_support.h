// Finding a dialog's controls by name or caption, every caption it shows, typing into a box,
// clicking a button, and acting once a modal dialog is shown, for widget tests.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

inline QLineEdit* Edit(QWidget& cDialog, const char* pName) {
    auto* pEdit = cDialog.findChild<QLineEdit*>(pName);
    EXPECT_NE(pEdit, nullptr) << pName;
    return pEdit;
}

inline QRadioButton* RadioItem(QWidget& cDialog, const QString& sCaption) {
    for (QRadioButton* pItem : cDialog.findChildren<QRadioButton*>())
        if (pItem->text() == sCaption)
            return pItem;
    ADD_FAILURE() << "no radio item " << sCaption.toStdString();
    return nullptr;
}

inline QTableWidget* Table(QWidget& cDialog, const char* pName) {
    auto* pTable = cDialog.findChild<QTableWidget*>(pName);
    EXPECT_NE(pTable, nullptr) << pName;
    return pTable;
}

// Every row of the table as its cells joined by spaces, an empty cell as "".
inline QStringList TableRows(QTableWidget& cTable) {
    QStringList cRows;
    for (int iRow = 0; iRow < cTable.rowCount(); ++iRow) {
        QStringList cCells;
        for (int iColumn = 0; iColumn < cTable.columnCount(); ++iColumn)
            cCells << (cTable.item(iRow, iColumn) ? cTable.item(iRow, iColumn)->text() : "");
        cRows << cCells.join(' ');
    }
    return cRows;
}

// The texts of the labels, group titles and buttons.
inline QStringList Texts(QWidget& cDialog) {
    QStringList cTexts;
    for (const QLabel* pLabel : cDialog.findChildren<QLabel*>())
        cTexts << pLabel->text();
    for (const QGroupBox* pGroup : cDialog.findChildren<QGroupBox*>())
        cTexts << pGroup->title();
    for (const QAbstractButton* pButton : cDialog.findChildren<QAbstractButton*>())
        cTexts << pButton->text();
    return cTexts;
}

// The box emptied, then the text typed as keys, through the box's input rule.
inline void Type(QWidget& cDialog, const char* pName, const char* pText) {
    Edit(cDialog, pName)->clear();
    QTest::keyClicks(Edit(cDialog, pName), pText);
}

inline void Click(QWidget& cDialog, const char* pName) {
    auto* pButton = cDialog.findChild<QPushButton*>(pName);
    ASSERT_NE(pButton, nullptr) << pName;
    pButton->click();
}

// Runs fnSteps once the dialog (or any window) is shown.
inline void WhenShown(QWidget& cDialog, std::function<void()> fnSteps) {
    auto* pTimer = new QTimer(&cDialog);
    QObject::connect(pTimer, &QTimer::timeout, &cDialog, [=, &cDialog] {
        if (!cDialog.isVisible())
            return;
        pTimer->stop();
        fnSteps();
    });
    pTimer->start(10);
}
