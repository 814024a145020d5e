// The plot window's about box: what the graphics library is and its version history.
#pragma once

#include <QDialog>

class TGLVyraAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGLVyraAboutFrm(QWidget* pParent = nullptr);

protected:
    void showEvent(QShowEvent* pEvent) override;
};
