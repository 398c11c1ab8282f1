// The progress window: the percentage the drawing control reports during long file
// operations. Using it loads it; the operations that want it visible show it themselves.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;

class frmStatus : public QWidget {
    Q_OBJECT

public:
    // The program's one progress window, made at first use.
    static frmStatus& Instance();

    explicit frmStatus(QWidget* parent = nullptr);

    // Shows "( n% )" and the bar at n, lets pending window messages run, and sets nCancel
    // to 0: an operation is never cancelled from here.
    void UpdateStatus(std::int16_t& nStatus, std::int16_t& nCancel);

    QProgressBar* ProgressBar = nullptr;
    QLabel* lblStatus = nullptr;
};
