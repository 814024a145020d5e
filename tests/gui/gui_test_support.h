// What widget tests of several windows share.
#pragma once

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The menu item (or any action) of cOwner with this caption; a test failure when there is none.
inline QAction* FindAction(const QObject& cOwner, const char* pCaption) {
    for (QAction* pAction : cOwner.findChildren<QAction*>())
        if (pAction->text() == QLatin1String(pCaption))
            return pAction;
    ADD_FAILURE() << "no action " << pCaption;
    return nullptr;
}

// Runs fnAct on a modal dialog as soon as it shows.
inline void WhenShown(QDialog* pDialog, std::function<void()> fnAct) {
    auto* pTimer = new QTimer(pDialog);
    QObject::connect(pTimer, &QTimer::timeout, pDialog, [=] {
        if (!pDialog->isVisible())
            return;
        pTimer->deleteLater();
        fnAct();
    });
    pTimer->start(10);
}

inline void Type(QDialog* pDialog, const char* pBox, const char* pText) {
    pDialog->findChild<QLineEdit*>(pBox)->setText(QString::fromLatin1(pText));
}

inline void Click(QWidget* pWindow, const char* pButton) {
    pWindow->findChild<QPushButton*>(pButton)->click();
}
