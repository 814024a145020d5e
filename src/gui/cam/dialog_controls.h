// The controls the entity and generator dialogs share: numeric edit boxes made from their
// input rule ("±4.3" is a sign, 4 digits before the point and 3 after it; "2" an integer of 2
// digits), radio groups numbered from 0, hints, and box texts in Latin-1 as program text is.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;

struct SNumberRule {
    bool bSign = false;
    int iIntDigits = 0;
    int iDecimals = 0; // 0: an integer, no point
};

inline constexpr SNumberRule kSigned4_3{true, 4, 3};
inline constexpr SNumberRule kSigned5_3{true, 5, 3};
inline constexpr SNumberRule kDecimal3_3{false, 3, 3};
inline constexpr SNumberRule kDecimal4_3{false, 4, 3};
inline constexpr SNumberRule kInteger2{false, 2, 0};
inline constexpr SNumberRule kInteger3{false, 3, 0};
inline constexpr SNumberRule kInteger4{false, 4, 0};
inline constexpr SNumberRule kInteger5{false, 5, 0};
inline constexpr SNumberRule kInteger8{false, 8, 0};

// A line edit named pName whose typed text follows the rule, with a beep where it must change.
QLineEdit* NewNumberBox(const char* pName, SNumberRule sRule);
// As above, the rule's sign allowed while fnSignAllowed says so.
QLineEdit* NewNumberBox(const char* pName, SNumberRule sRule, std::function<bool()> fnSignAllowed);
// A check box named pName.
QCheckBox* NewCheckBox(const char* pCaption, const char* pName);
// A titled group holding pLayout.
QGroupBox* NewGroup(const char* pTitle, QLayout* pLayout);
// One arrow of an up-down control, repeating while held.
QToolButton* NewArrowButton(const char* pName, Qt::ArrowType eArrow);
// Hint in the tool tip and the status bar.
void SetHint(QWidget* pWidget, const char* pHint);

std::string BoxText(const QLineEdit* pEdit);
QString ShownText(const std::string& sText);
// A length or angle as the entity dialogs show it: fixed, 3 decimals.
QString LengthText(double dValue);
// The integer in a box; iDefault when it holds no integer (an empty box gives 0).
int BoxInt(const QLineEdit* pEdit, int iDefault);

// A titled group of radio items, numbered from 0 in order, filling iColumns columns one after
// the other.
struct SRadioGroup {
    QGroupBox* pBox;
    QButtonGroup* pButtons;
};
SRadioGroup NewRadioGroup(const char* pName, const char* pTitle,
                          std::span<const char* const> cItems, int iColumns = 1);
// Checks item iId, or none when the id names no item.
void SelectItem(QButtonGroup* pGroup, int iId);

// The dialog's buttons right-aligned in a row.
QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> cButtons);

// An entity dialog's "Apply" and "Cancel", each running its step of the dialog protocol, and its
// preview button (named btnPreview, its action the dialog's), right-aligned in a row.
struct SProtocolButtons {
    QHBoxLayout* pRow;
    QPushButton* btnPreview;
};
SProtocolButtons NewProtocolButtons(QObject* pContext, std::function<void()> fnApply,
                                    std::function<void()> fnCancel,
                                    const char* pPreviewCaption = "Preview");
template <class TProtocol>
SProtocolButtons NewProtocolButtons(QObject* pContext, TProtocol& cProtocol,
                                    const char* pPreviewCaption = "Preview") {
    return NewProtocolButtons(
        pContext, [&cProtocol] { cProtocol.Apply(); }, [&cProtocol] { cProtocol.Cancel(); },
        pPreviewCaption);
}
