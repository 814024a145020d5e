// Controls made the same way in every window: named, so that tests find them.
#pragma once

class QPushButton;
class QString;

// A push button. Return in another control of its window presses it only with bReturnPresses,
// as a dialog's Done or Apply is pressed.
QPushButton* NewButton(const QString& sCaption, const QString& sName, bool bReturnPresses = false);
