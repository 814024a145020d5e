// The about box: what the program is, the machine's memory figures and the version history.
#pragma once

#include <QDialog>
#include <cstdint>

// Physical memory in kilobytes and the share of it in use, as the system reports them.
struct SMemoryFigures {
    std::uint64_t iTotalKB = 0;
    int iLoadPercent = 0;
};
SMemoryFigures ReadMemoryFigures();
// Digits grouped by thousands with commas, then " KB" (24,576,000 KB).
QString FormatKilobytes(std::uint64_t iKB);

class TVarnetAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVarnetAboutFrm(QWidget* pParent);
};
