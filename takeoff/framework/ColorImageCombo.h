// The colour image combo of the attribute dialogs: 32 entries without text, entry n showing the
// swatch of colour number n of the view's palette, so that a list position is a colour number.
#pragma once

#include <QComboBox>

class ColorImageCombo : public QComboBox {
public:
    static constexpr int ColorCount = 32;

    // Filled with the 32 swatches, none selected.
    explicit ColorImageCombo(QWidget* parent = nullptr);

    // Selects the entry of the colour; a number outside 0 to 31 leaves no entry selected.
    void SetColor(int color);
    // The selected colour number; -1 when no entry is selected.
    int Color() const { return currentIndex(); }

    // The swatch of colour n: a 32 x 16 picture of the palette colour, framed.
    static QIcon Swatch(int n);
};
