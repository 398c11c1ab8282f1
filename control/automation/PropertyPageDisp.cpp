// The display page: colours of the view and its feedback, cursor and grid sizes, two switches,
// and the palette editor that edits the palette's list text one colour at a time.
#include "automation/PropertyPages.h"

#include "automation/ListText.h"

#include "platform/forms/qt/Form.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <functional>

namespace {

// A palette button: filled with its colour of the hidden list text.
class ColorButton : public QPushButton {
public:
    // The colour is asked for through the callback at every paint and never stored in the button,
    // so calling update() is enough to show a changed list text.
    ColorButton(std::function<gdi::ColorRef()> color, QWidget* parent)
        : QPushButton(parent), m_Color(std::move(color)) {
        setFixedSize(22, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), gdi::ToQColor(m_Color()));
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
        // without the adjustment they would fall outside the button and be clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<gdi::ColorRef()> m_Color;
};

} // namespace

// Two kinds of controls are built here. The bound ones are read, checked and written by the base
// class; the swatches, sliders and channel edits belong to the page and reach the control only
// through the text of the hidden edit m_Palette.
CPropPageDisp::CPropPageDisp(CVelmoraCtrl& control, QWidget* parent)
    : CPropertyPage(control, QStringLiteral("表示"), parent) {
    auto* page = new QGridLayout(this);

    // This group spans three rows, so it stands beside the cursor, grid and switch groups stacked
    // in column 1.
    QGridLayout* colors = AddGroup(page, 0, 0, QString(), 3);
    AddColorList(colors, 0, QStringLiteral("背景："), "BackColor");
    AddColorList(colors, 1, QStringLiteral("ラバー："), "RubberColor");
    AddColorList(colors, 2, QStringLiteral("カーソル："), "CursorColor");
    AddColorList(colors, 3, QStringLiteral("グリッド："), "GridColor");
    AddColorList(colors, 4, QStringLiteral("図面領域："), "DrawAreaColor");

    // The cursor size is a 16-bit property: larger sizes would reach it negative and be refused.
    QGridLayout* cursor = AddGroup(page, 0, 1, QStringLiteral("カーソル"));
    AddNumber(cursor, 0, QStringLiteral("サイズ："), "CursorSize", 0, 32767, 0, 2048);
    // The list is bound by its selected index, so the order of the items is the property's value:
    // "Auto" is 0 and "Arrow" is 2. Reordering them would change what is written.
    AddList(cursor, 1, QStringLiteral("タイプ："), "CursorType",
            {QStringLiteral("Auto"), QStringLiteral("None"), QStringLiteral("Arrow"),
             QStringLiteral("IBeam"), QStringLiteral("Wait"), QStringLiteral("Cross"),
             QStringLiteral("UP Arrow"), QStringLiteral("Size"), QStringLiteral("Icon"),
             QStringLiteral("SizeNWSE"), QStringLiteral("SizeNESW"), QStringLiteral("SizeWE"),
             QStringLiteral("SizeNS")});

    QGridLayout* grid = AddGroup(page, 1, 1, QStringLiteral("グリッド"));
    AddNumber(grid, 0, QStringLiteral("サイズ："), "GridSize", 0, 2048, 0, 2048);

    QGridLayout* switches = AddGroup(page, 2, 1, QString());
    QGridLayout* partColor = AddGroup(switches, 0, 0, QStringLiteral("部品色"));
    AddCheck(partColor, 0, QStringLiteral("登録時の色で表示"), "PartColorMode");
    QGridLayout* redraw = AddGroup(switches, 0, 1, QStringLiteral("再描画"));
    AddCheck(redraw, 0, QStringLiteral("ちらつき無し"), "FlickerFree");

    QGridLayout* editor = AddGroup(page, 3, 0, QStringLiteral("色編集"), 1, 2);
    auto* swatches = new QGridLayout;
    swatches->setHorizontalSpacing(4);
    auto* channels = new QGridLayout;
    editor->addLayout(swatches, 0, 0);
    editor->addLayout(channels, 1, 0);
    // The hidden edit is the working copy of the palette: the swatches paint from it and
    // RebuildColorList rewrites it. The property itself changes only when the page is applied.
    m_Palette = AddHidden("ColorPallets");
    for (int i = 0; i < 32; ++i) {
        // The index is captured by value, while the text is read when the callback runs, so each
        // button keeps its own entry and follows later edits.
        auto* button = new ColorButton(
            [this, i] { return static_cast<gdi::ColorRef>(GetListValue(i, m_Palette->text())); },
            this);
        button->setObjectName(forms::IndexedName(QStringLiteral("ColorButton"), i));
        QObject::connect(button, &QPushButton::clicked, this, [this, i] { SelectColorEntry(i); });
        auto* label = new QLabel(QString::number(i), this);
        label->setObjectName(forms::IndexedName(QStringLiteral("ColorLabel"), i));
        label->setFixedWidth(22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(3);
        cell->addWidget(label);
        cell->addWidget(button);
        cell->addStretch();
        // Four rows of eight: entry 19 goes to row 2, column 3.
        swatches->addLayout(cell, i / 8, i % 8);
        m_Buttons[static_cast<std::size_t>(i)] = button;
        m_Labels[static_cast<std::size_t>(i)] = label;
    }
    const char* const names[3] = {"Red", "Green", "Blue"};
    const QString captions[3] = {QStringLiteral("R："), QStringLiteral("G："),
                                 QStringLiteral("B：")};
    // The channel index runs red, green, blue in all three member arrays; SelectColorEntry and
    // RebuildColorList rely on that order.
    for (int c = 0; c < 3; ++c) {
        auto* label = new QLabel(captions[c], this);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::fromUtf8(names[c]) + QStringLiteral("Slider"));
        slider->setRange(0, 255);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(names[c]) + QStringLiteral("Edit"));
        edit->setMaximumWidth(50);
        channels->addWidget(label, c, 0, Qt::AlignRight);
        channels->addWidget(slider, c, 1);
        channels->addWidget(edit, c, 2);
        m_ChannelLabels[static_cast<std::size_t>(c)] = label;
        m_Sliders[static_cast<std::size_t>(c)] = slider;
        m_Edits[static_cast<std::size_t>(c)] = edit;
        // A slider's signal doesn't carry its channel because OnHScroll copies all three; an edit
        // passes its channel so that only its own slider moves.
        QObject::connect(slider, &QSlider::valueChanged, this, [this] { OnHScroll(); });
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, c] { OnChangeColor(c); });
    }
    page->setRowStretch(4, 1);
}

// Runs after the bound properties have been read, so m_Palette already holds the list. No entry is
// chosen yet, and the channel controls stay disabled until a swatch is clicked.
void CPropPageDisp::OnInitDialog() {
    m_Chosen = -1;
    for (int c = 0; c < 3; ++c) {
        m_ChannelLabels[static_cast<std::size_t>(c)]->setEnabled(false);
        m_Sliders[static_cast<std::size_t>(c)]->setEnabled(false);
        m_Edits[static_cast<std::size_t>(c)]->setEnabled(false);
    }
    // Setting the hidden edit's text doesn't repaint the buttons, so they are told to here.
    for (QWidget* b : m_Buttons) {
        b->update();
    }
}

// Makes one palette entry the target of the channel controls and loads its colour into them. The
// list text is not changed.
void CPropPageDisp::SelectColorEntry(int index) {
    if (index < 0 || index >= 32) {
        return;
    }
    m_Chosen = index;
    // A COLORREF holds red in its low byte: 33023 is 255 + 128 * 256, which gives red 255, green
    // 128 and blue 0.
    const auto color = static_cast<gdi::ColorRef>(GetListValue(index, m_Palette->text()));
    const int parts[3] = {gdi::GetRValue(color), gdi::GetGValue(color), gdi::GetBValue(color)};
    // setValue and setText send their signals at once. Without this flag the first slider would
    // run OnHScroll and write a mix of new and old channels into the entry just chosen.
    m_Updating = true;
    for (int c = 0; c < 3; ++c) {
        m_Sliders[static_cast<std::size_t>(c)]->setValue(parts[c]);
        m_Edits[static_cast<std::size_t>(c)]->setText(QString::number(parts[c]));
        m_ChannelLabels[static_cast<std::size_t>(c)]->setEnabled(true);
        m_Sliders[static_cast<std::size_t>(c)]->setEnabled(true);
        m_Edits[static_cast<std::size_t>(c)]->setEnabled(true);
    }
    m_Updating = false;
    // All the labels are rewritten so that the star leaves the entry chosen before; for index 5
    // the label reads "*5".
    for (int i = 0; i < 32; ++i) {
        m_Labels[static_cast<std::size_t>(i)]->setText(
            (i == index ? QStringLiteral("*%1") : QStringLiteral("%1")).arg(i));
    }
}

void CPropPageDisp::OnHScroll() {
    if (m_Updating) {
        return;
    }
    // Keeps each setText from coming back through OnChangeColor, so the list is rebuilt once,
    // after all three edits agree with the sliders.
    m_Updating = true;
    for (int c = 0; c < 3; ++c) {
        m_Edits[static_cast<std::size_t>(c)]->setText(
            QString::number(m_Sliders[static_cast<std::size_t>(c)]->value()));
    }
    m_Updating = false;
    RebuildColorList();
}

void CPropPageDisp::OnChangeColor(int channel) {
    if (m_Updating) {
        return;
    }
    // Without the flag the moved slider would run OnHScroll, which would replace the text being
    // typed.
    m_Updating = true;
    const QString text = m_Edits[static_cast<std::size_t>(channel)]->text();
    m_Sliders[static_cast<std::size_t>(channel)]->setValue(ListItemValue(text.toStdString()));
    m_Updating = false;
    RebuildColorList();
}

// Puts the colour in the three edits into the chosen entry of the list text. With no entry chosen
// it does nothing.
void CPropPageDisp::RebuildColorList() {
    if (m_Chosen < 0) {
        return;
    }
    std::int32_t parts[3] = {};
    for (int c = 0; c < 3; ++c) {
        // The mask keeps each channel within one byte, so none can carry into its neighbour in the
        // sum below.
        parts[c] = ListItemValue(m_Edits[static_cast<std::size_t>(c)]->text().toStdString()) & 0xFF;
    }
    // The text is replaced as a whole, so the other 31 values are read back first and written out
    // again unchanged; an entry the text lacks becomes 0.
    std::array<std::int32_t, 32> values{};
    const QString text = m_Palette->text();
    for (int i = 0; i < 32; ++i) {
        values[static_cast<std::size_t>(i)] = GetListValue(i, text);
    }
    // Red 10, green 20 and blue 30 give 10 + 5120 + 1966080 = 1971210.
    values[static_cast<std::size_t>(m_Chosen)] = parts[0] + parts[1] * 256 + parts[2] * 65536;
    m_Palette->setText(
        QString::fromStdString(FormatListText(std::span<const std::int32_t>(values))));
    for (QWidget* b : m_Buttons) {
        b->update();
    }
}
