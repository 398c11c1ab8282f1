// The five property pages of the drawing control, in the order of their tabs: display, line
// widths, edit/print, dimension and annotation text. Each is built with its controls and
// bindings at construction; Open reads the control's values into it (see PropertyPage.h).
#pragma once

#include "automation/PropertyPage.h"

#include <array>
#include <cstdint>

class QLabel;
class QSlider;
class QTableWidget;

// "表示": the colours of the view and its feedback, the cursor, the grid size, the part-colour
// and flicker-free switches, and the palette editor.
class CPropPageDisp : public CPropertyPage {
public:
    explicit CPropPageDisp(CVelmoraCtrl& control, QWidget* parent = nullptr);

    // Chooses colour i for editing: the sliders and edits show its red, green and blue, its
    // number label gets an asterisk.
    void SelectColorEntry(int index);
    // The hidden list text with the chosen entry made again from the red, green and blue edits.
    void RebuildColorList();
    int ChosenColor() const { return m_Chosen; }

protected:
    void OnInitDialog() override;

private:
    void OnHScroll();
    void OnChangeColor(int channel);

    QLineEdit* m_Palette = nullptr;
    std::array<QWidget*, 32> m_Buttons{};
    std::array<QLabel*, 32> m_Labels{};
    std::array<QSlider*, 3> m_Sliders{};
    std::array<QLineEdit*, 3> m_Edits{};
    std::array<QLabel*, 3> m_ChannelLabels{};
    int m_Chosen = -1;
    bool m_Updating = false;
};

// "線幅": the 256 line-width sizes in a list, one edited at a time.
class CPropPageLineWidth : public CPropertyPage {
public:
    explicit CPropPageLineWidth(CVelmoraCtrl& control, QWidget* parent = nullptr);

    // Row r (0-based) chosen: its number and width are shown for editing.
    void OnListClick(int row);
    // The width edit changed: a width of 0 to 255 goes into the chosen entry and the list.
    void OnWidthChange();
    void FillWidthColumn();

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_List = nullptr;
    QTableWidget* m_Table = nullptr;
    QLabel* m_Number = nullptr;
    QLineEdit* m_Width = nullptr;
    std::array<std::int16_t, 256> m_Sizes{};
    int m_Chosen = 1;
    bool m_Updating = false;
};

// "編集/印刷": picking, grab handles, automatic snapping, the print switches and the 32 print
// widths.
class CPropPageEdit : public CPropertyPage {
public:
    explicit CPropPageEdit(CVelmoraCtrl& control, QWidget* parent = nullptr);

    // Rebuilds the hidden print-width list from the 32 width edits.
    void OnWidthChange();
    // The print-mode check box: values checked, and "画面の表示に合わせる。" enabled exactly
    // when it is clear.
    void OnPrintModeClicked();

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_List = nullptr;
    QCheckBox* m_Mode = nullptr;
    QCheckBox* m_AutoScale = nullptr;
    std::array<QLineEdit*, 32> m_Widths{};
    bool m_Updating = false;
};

// "寸法": the current dimension style.
class CPropPageDim : public CPropertyPage {
public:
    explicit CPropPageDim(CVelmoraCtrl& control, QWidget* parent = nullptr);
};

// "注記": the current text style and the leader and frame of annotation strings.
class CPropPageText : public CPropertyPage {
public:
    explicit CPropPageText(CVelmoraCtrl& control, QWidget* parent = nullptr);
};
