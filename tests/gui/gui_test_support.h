// What widget tests of several windows share.
#pragma once

#include <QAction>
#include <QObject>
#include <gtest/gtest.h>

// The menu item (or any action) of cOwner with this caption; a test failure when there is none.
inline QAction* FindAction(const QObject& cOwner, const char* pCaption) {
    for (QAction* pAction : cOwner.findChildren<QAction*>())
        if (pAction->text() == QLatin1String(pCaption))
            return pAction;
    ADD_FAILURE() << "no action " << pCaption;
    return nullptr;
}
