// Edit > Transformation: the editor's program moved, turned about Z, mirrored and scaled
// through the engine. "Preview" draws the transformed program in the plot; "Apply" writes it
// into the editor in place of the program (undone as one edit), as a conversion writes it.
#pragma once

#include "engine/program_transform.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TByteStream;
class TGLPlot;
class TMessageList;
class TProgramEditor;

class TTransformationForm : public QDialog {
    Q_OBJECT
public:
    explicit TTransformationForm(QWidget* pParent = nullptr);

    // The program to transform, the plot of the preview and the list of the run's messages.
    void SetProgram(TProgramEditor* pSourceEditor, TGLPlot* pPreviewPlot, TMessageList* pList);

    STransformation Transformation() const;
    void SetTransformation(const STransformation& sTransformation);
    // The dialect the program is written in, and written again in: 0 Meldas, 1 Mark Century.
    int ControllerType() const;

    // "Preview": the plot cleared and the transformed program drawn into it; the verdict.
    bool Preview();
    // "Apply": the transformed program into the editor, and the dialog closes. A run that
    // finds an error leaves the editor as it was; the messages say why.
    bool Apply();

Q_SIGNALS:
    // The preview was drawn: the plot window is to show it.
    void PreviewDrawn();

private:
    // The editor's program through the transformation; pOutput: none for the preview.
    bool Run(bool bPlot, TByteStream* pOutput);

    TProgramEditor* pEditor = nullptr;
    TGLPlot* pPlot = nullptr;
    TMessageList* pMessages = nullptr;

    QLineEdit* editMoveX;
    QLineEdit* editMoveY;
    QLineEdit* editMoveZ;
    QLineEdit* editRotation;
    QCheckBox* chkbxMirrorX;
    QCheckBox* chkbxMirrorY;
    QLineEdit* editScale;
    QButtonGroup* rgrpController;
    QPushButton* btnPreview;
    QPushButton* btnApply;
    QPushButton* btnCancel;
};
