// Finding a dialog's controls by name or caption, and every caption it shows, for widget tests.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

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
