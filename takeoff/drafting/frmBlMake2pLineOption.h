// The input-method window "入力方法指定" of the two-point auxiliary lines: a small window above
// the others with the choice "点列" (straight lines from point to point) or "円弧" (the next two
// points make a three-point arc). While "円弧" is chosen the view's ortho step is out of force,
// so that an arc's points are never held to 90 or 45 degree directions; SetOption(0) after the
// arc puts the remembered step back. Its close box ends the running command, as Esc does.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>

class QRadioButton;

class frmBlMake2pLineOption : public forms::Form {
public:
    explicit frmBlMake2pLineOption(QWidget* parent = nullptr);

    // 1 while "円弧" is chosen, else 0.
    std::int16_t GetOption() const;
    // Non-zero chooses "円弧" (the ortho step out of force), 0 chooses "点列" and puts the
    // remembered ortho step back, with the angle snap about the last input point.
    void SetOption(std::int16_t nOption);
    void optLineMode_Click(int index);

    // The ortho step mode remembered while an arc is entered.
    std::int16_t SavedOrthoMode() const { return m_savedMode; }

    std::array<QRadioButton*, 2> optLineMode{};

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void SuspendOrtho(bool remember);
    std::int16_t m_savedMode = 0;
};
