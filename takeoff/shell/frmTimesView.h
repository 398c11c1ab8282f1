// The small borderless window of the point-input test: "点数:" and the number of clicks fed.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>

class QLabel;

class frmTimesView : public forms::Form {
public:
    // The program's one counter window, made at first use; it keeps its last text after an
    // unload.
    static frmTimesView& Instance();

    explicit frmTimesView(QWidget* parent = nullptr);
    void ViewTimes(std::int16_t nTimes);

    QLabel* lblTimes = nullptr;
};
