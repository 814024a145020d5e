#include "cam/entity_manager_form.h"

#include "cam/dialog_controls.h"
#include "cam/hole_list_form.h"
#include "cam/holes_on_pcd_form.h"
#include "cam/manual_code_form.h"
#include "cam/milled_hole_form.h"
#include "cam/pocket_form.h"
#include "cam/set_speed_feed_form.h"
#include "cam/spline_cut_form.h"
#include "cam/tool_change_form.h"
#include "engine/controller_rules.h"
#include "generators/engrave_form.h"
#include "generators/gen_header_form.h"
#include "generators/hpgl_import_form.h"
#include "platform/widget_helpers.h"
#include "util/platform.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<const char*, kCAMEntityTypes.size()> TypeLabels() {
    std::array<const char*, kCAMEntityTypes.size()> aLabels{};
    for (std::size_t i = 0; i < kCAMEntityTypes.size(); ++i)
        aLabels[i] = kCAMEntityTypes[i].pLabel;
    return aLabels;
}

constexpr std::array<const char*, kCAMEntityTypes.size()> kTypeLabels = TypeLabels();

// The dialog of an entity type, made once as a child of the window and reached through the
// registry.
template <class TForm, class... TArgs>
TForm* AddDialog(TEntityRegistry& cRegistry, int iTypeCode, QWidget* pOwner, TArgs... aArgs) {
    auto* pForm = new TForm(aArgs..., pOwner);
    cRegistry.Register(iTypeCode, [pForm] { return OperationsOf(pForm->Protocol()); });
    return pForm;
}

} // namespace

TEntityManagerFrm::TEntityManagerFrm(TGenHeaderFrm& cHeaderForm, TSetSpeedFeedFrm& cSpeedFeedForm,
                                     TGLVyra* pPlotWindow, QWidget* pParent)
    : QDialog(pParent), cHeader(cHeaderForm), cManager(cHeader, cDialogs) {
    setObjectName(QStringLiteral("EntityManagerFrm"));
    setWindowTitle(QStringLiteral("Entity Manager"));

    // One line per entity type that has a dialog.
    pToolChangeFrm = AddDialog<TToolChangeFrm>(cDialogs, kEntityToolChange, this);
    AddDialog<TPocketFrm>(cDialogs, kEntityPocket, this);
    AddDialog<THoleListFrm>(cDialogs, kEntityHoleArray, this);
    AddDialog<THolesOnPCDFrm>(cDialogs, kEntityHolesOnPCD, this, pPlotWindow);
    AddDialog<TMilledHoleFrm>(cDialogs, kEntityMilledHole, this);
    AddDialog<TNCSplineCutFrm>(cDialogs, kEntitySplineCut, this, pPlotWindow);
    AddDialog<TNCManualCodeFrm>(cDialogs, kEntityManualCode, this);
    pEngraveFrm = AddDialog<TEngraveFrm>(cDialogs, kEntityEngraving, this, pPlotWindow);
    pHPGLImportFrm = AddDialog<THPGLImportFrm>(cDialogs, kEntityHPGLImport, this, pPlotWindow);
    // The calculator of the main menu is the same dialog.
    cDialogs.Register(kEntitySpeedFeed,
                      [pForm = &cSpeedFeedForm] { return OperationsOf(pForm->Protocol()); });

    lboxEntityList = new QListWidget;
    lboxEntityList->setObjectName(QStringLiteral("lboxEntityList"));
    lboxEntityList->setMinimumWidth(320);
    const SRadioGroup sAdd = NewRadioGroup("rgrpAddEntity", "Add Entity", kTypeLabels, 2);
    rgrpAddEntity = sAdd.pButtons;
    const SRadioGroup sController =
        NewRadioGroup("rgrpControllerType", "Controller Type", kControllerTypeNames);
    rgrpControllerType = sController.pButtons;
    connect(rgrpControllerType, &QButtonGroup::idClicked, this,
            [this](int iType) { cManager.SetControllerType(iType); });

    struct SButton {
        const char* pName;
        const char* pCaption;
        void (TEntityManagerFrm::*fnAction)();
    };
    const SButton aButtons[] = {
        {"btnNew", "New", &TEntityManagerFrm::NewList},
        {"btnOpen", "Open ...", &TEntityManagerFrm::OpenList},
        {"btnSave", "Save", &TEntityManagerFrm::SaveList},
        {"btnSaveAs", "Save as ...", &TEntityManagerFrm::SaveListAs},
        {"btnAdd", "Add ...", &TEntityManagerFrm::AddEntity},
        {"btnEdit", "Edit ...", &TEntityManagerFrm::EditEntity},
        {"btnDelete", "Delete", &TEntityManagerFrm::DeleteEntity},
        {"btnDuplicate", "Duplicate", &TEntityManagerFrm::DuplicateEntity},
        {"btnMoveUp", "Move Up    ", &TEntityManagerFrm::MoveEntityUp},
        {"btnMoveDown", "Move Down", &TEntityManagerFrm::MoveEntityDown},
    };
    auto* pListButtons = new QVBoxLayout;
    for (const SButton& sButton : aButtons) {
        QPushButton* pButton =
            NewButton(QString::fromLatin1(sButton.pCaption), QString::fromLatin1(sButton.pName));
        connect(pButton, &QPushButton::clicked, this, sButton.fnAction);
        pListButtons->addWidget(pButton);
    }
    pListButtons->addStretch(1);

    QPushButton* btnPreview =
        NewButton(QStringLiteral("NC Code for Selected Entity"), QStringLiteral("btnPreview"));
    SetHint(btnPreview, "Generate NC codes for selected entity and header, footer, tool changes");
    QPushButton* btnGenerateCode =
        NewButton(QStringLiteral("Generate NC codes"), QStringLiteral("btnGenerateCode"));
    QPushButton* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    connect(btnPreview, &QPushButton::clicked, this, [this] { GenerateCode(true); });
    connect(btnGenerateCode, &QPushButton::clicked, this, [this] { GenerateCode(false); });
    connect(btnCancel, &QPushButton::clicked, this, &TEntityManagerFrm::reject);

    auto* pTop = new QHBoxLayout;
    pTop->addWidget(lboxEntityList, 1);
    pTop->addLayout(pListButtons);
    auto* pChoices = new QHBoxLayout;
    pChoices->addWidget(sAdd.pBox, 1);
    pChoices->addWidget(sController.pBox);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop, 1);
    pLayout->addLayout(pChoices);
    pLayout->addLayout(NewButtonRow({btnPreview, btnGenerateCode, btnCancel}));

    cManager.fnGenerating = [this](int iPosition) { lboxEntityList->setCurrentRow(iPosition); };
    ShowList(-1);
}

void TEntityManagerFrm::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    if (!pMessages || !pOutput) {
        Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, "TEntityManager internal error",
                               "lbxError or NCOutputStream NULL");
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    SelectItem(rgrpAddEntity, 0);
    ShowList(SelectedLine());
}

void TEntityManagerFrm::ShowList(int iSelect) {
    lboxEntityList->clear();
    for (const std::string& sLine : cManager.Lines())
        lboxEntityList->addItem(ShownText(sLine));
    if (iSelect >= 0 && iSelect < lboxEntityList->count())
        lboxEntityList->setCurrentRow(iSelect);
    SelectItem(rgrpControllerType, cManager.ControllerType());
    setWindowTitle(ShownText(cManager.Caption()));
}

int TEntityManagerFrm::SelectedLine() const {
    return lboxEntityList->currentRow();
}

void TEntityManagerFrm::NewList() {
    cManager.New();
    ShowList(-1);
}

void TEntityManagerFrm::OpenList() {
    cManager.Open();
    ShowList(-1);
}

void TEntityManagerFrm::SaveList() {
    cManager.Save();
    ShowList(SelectedLine());
}

void TEntityManagerFrm::SaveListAs() {
    cManager.SaveAs();
    ShowList(SelectedLine());
}

void TEntityManagerFrm::AddEntity() {
    const int iBefore = cManager.Count();
    cManager.RunEntity(-1, rgrpAddEntity->checkedId(), EEntityMode::Add);
    ShowList(cManager.Count() > iBefore ? cManager.Count() - 1 : SelectedLine());
}

void TEntityManagerFrm::EditEntity() {
    const int iLine = SelectedLine();
    if (iLine < 0)
        return;
    cManager.RunEntity(iLine, 0, EEntityMode::Edit);
    ShowList(iLine);
}

void TEntityManagerFrm::DeleteEntity() {
    const int iLine = SelectedLine();
    if (cManager.Delete(iLine))
        ShowList(std::min(iLine, cManager.Count() - 1));
}

void TEntityManagerFrm::DuplicateEntity() {
    const int iLine = SelectedLine();
    if (cManager.Duplicate(iLine))
        ShowList(iLine + 1);
}

void TEntityManagerFrm::MoveEntityUp() {
    const int iLine = SelectedLine();
    if (cManager.MoveUp(iLine))
        ShowList(iLine - 1);
}

void TEntityManagerFrm::MoveEntityDown() {
    const int iLine = SelectedLine();
    if (cManager.MoveDown(iLine))
        ShowList(iLine + 1);
}

void TEntityManagerFrm::GenerateCode(bool bSelectedOnly) {
    const int iLine = SelectedLine();
    if (bSelectedOnly && iLine < 0)
        return;
    cManager.GenerateList(*pMessages, *pOutput,
                          bSelectedOnly ? std::optional<int>(iLine) : std::nullopt);
    cManager.AskToSave();
    ShowList(iLine);
    pMessages = nullptr;
    pOutput = nullptr;
    accept();
}

void TEntityManagerFrm::reject() {
    if (cManager.AskToSave())
        QDialog::reject();
    ShowList(SelectedLine());
}
