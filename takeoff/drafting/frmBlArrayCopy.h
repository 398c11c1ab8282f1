// The count dialog "配列複写" of the array copy: how many copies to place. OK takes a whole
// number (the nearest, halves to the even neighbour); a text that is no number leaves the
// dialog open without a word, a number beyond the 16-bit count is refused with the range
// message. Cancel, Esc and the close box leave the count 0.
#pragma once

#include "drafting/BlDialog.h"

#include <cstdint>

class QPushButton;

class frmBlArrayCopy : public BlDialog {
public:
    explicit frmBlArrayCopy(QWidget* parent = nullptr);

    // 0 after loading, the confirmed count after OK.
    std::int16_t m_nCopyCnt = 0;

    void cmdOK_Click();

    BlTextBox* txtCopyCnt = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnActivate() override;
};
