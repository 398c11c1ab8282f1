// The colour image combo: the palette's swatches as list entries.
#include "framework/ColorImageCombo.h"

#include "framework/frmCADView.h"

#include <QPainter>
#include <QPixmap>

// Paints one framed swatch per palette number and appends them in number order, so selecting a
// colour is only a bounds check and an index change.
ColorImageCombo::ColorImageCombo(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(32, 16));
    for (int n = 0; n < ColorCount; ++n) {
        addItem(Swatch(n), QString());
    }
    // Qt selects the first entry added to an empty combo, so the selection is cleared again.
    setCurrentIndex(-1);
}

void ColorImageCombo::SetColor(int color) {
    setCurrentIndex(color >= 0 && color < ColorCount ? color : -1);
}

QIcon ColorImageCombo::Swatch(int n) {
    const std::uint32_t rgb = frmCADView::PaletteColor(n);
    QPixmap pixmap(32, 16);
    // Red sits in the low byte: 0x0000FF gives pure red.
    pixmap.fill(QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                       static_cast<int>((rgb >> 16) & 0xFF)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 31, 15);
    return QIcon(pixmap);
}
