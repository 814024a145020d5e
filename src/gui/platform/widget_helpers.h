// Controls made the same way in every window: named, so that tests find them.
#pragma once

class QPushButton;
class QString;

// A push button that Return in another control of its window does not press.
QPushButton* NewButton(const QString& sCaption, const QString& sName);
