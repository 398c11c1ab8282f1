// The edit/print page: picking, grab handles, automatic snapping, the print switches and the
// editor of the 32 print widths, kept as the list text of the PrintLineWidths property.
#include "automation/PropertyPages.h"

#include "automation/ListText.h"

#include "platform/forms/qt/Form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <span>

// The 32 width edits are the page's own and are only checked by the base class. What is bound to
// the property is the hidden edit m_List, which OnInitDialog reads and OnWidthChange rewrites.
CPropPageEdit::CPropPageEdit(CVelmoraCtrl& control, QWidget* parent)
    : CPropertyPage(control, QStringLiteral("編集/印刷"), parent) {
    auto* page = new QGridLayout(this);

    // The control takes pick apertures up to 200 pixels: larger ones are refused here.
    QGridLayout* select = AddGroup(page, 0, 0, QStringLiteral("図形選択"));
    AddNumber(select, 0, QStringLiteral("範囲："), "SelectAreaSize", 3, 200, 3, 200);
    select->addWidget(new QLabel(QStringLiteral("方法："), this), 1, 0);
    auto* part = new QRadioButton(QStringLiteral("一部"), this);
    auto* whole = new QRadioButton(QStringLiteral("全部"), this);
    auto* radios = new QHBoxLayout;
    radios->addWidget(part);
    radios->addWidget(whole);
    select->addLayout(radios, 1, 1, 1, 2);
    // The property takes the index of the checked button, so the order matters: 0 for part, 1 for
    // whole.
    BindRadio({part, whole}, "SelectMode");
    AddColorList(select, 2, QStringLiteral("線色："), "SelectColor");
    AddList(select, 3, QStringLiteral("線種："), "SelectType",
            {QStringLiteral("SOLID"), QStringLiteral("DASH"), QStringLiteral("DOT"),
             QStringLiteral("DASHDOT"), QStringLiteral("DASHDOTDOT")});

    QGridLayout* grab = AddGroup(page, 0, 1, QStringLiteral("グラブポイント"));
    AddNumber(grab, 0, QStringLiteral("サイズ："), "GrabPointSize", 2, 256, 2, 256);
    QGridLayout* snap = AddGroup(page, 1, 1, QStringLiteral("入力補正"));
    AddCheck(snap, 0, QStringLiteral("自動スナップ"), "AutoSnap");

    QGridLayout* print = AddGroup(page, 2, 0, QStringLiteral("印刷"), 1, 2);
    m_Mode = AddCheck(print, 0, QStringLiteral("色番号毎に線巾を指定して印刷する。(単色印刷)"),
                      "PrintLineWidthMode");
    m_AutoScale =
        AddCheck(print, 1, QStringLiteral("画面の表示に合わせる。"), "PrintWidthAutoScale");
    m_List = AddHidden("PrintLineWidths");
    auto* widths = new QGridLayout;
    widths->setHorizontalSpacing(2);
    widths->setVerticalSpacing(2);
    for (int i = 0; i < 32; ++i) {
        auto* label = new QLabel(QString::number(i), this);
        label->setObjectName(forms::IndexedName(QStringLiteral("PrintWidthLabel"), i));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(forms::IndexedName(QStringLiteral("PrintWidth"), i));
        edit->setFixedWidth(40);
        // A width is kept in 16 bits: what does not fit would come back as another number.
        CheckNumber(edit, 0, 32767);
        // The buttons step only within 0 to 256; larger widths, up to the checked limit of 32767,
        // have to be typed.
        QWidget* spin =
            MakeUpDown(edit, forms::IndexedName(QStringLiteral("spnPrintWidth"), i), 0, 256);
        // The widths run down in four blocks of eight rows, each block three grid columns wide.
        // Width 19 gets row 3 and column 6 for its label, 7 for its edit and 8 for its buttons.
        const int row = i % 8;
        const int column = (i / 8) * 3;
        widths->addWidget(label, row, column, Qt::AlignRight);
        widths->addWidget(edit, row, column + 1);
        widths->addWidget(spin, row, column + 2);
        m_Widths[static_cast<std::size_t>(i)] = edit;
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnWidthChange(); });
    }
    print->addLayout(widths, 2, 0, 1, 3);
    // The clicked signal comes from the user's action and not from setChecked, so reading the
    // property into the box doesn't run the handler.
    QObject::connect(m_Mode, &QCheckBox::clicked, this, [this] { OnPrintModeClicked(); });
    page->setRowStretch(3, 1);
}

void CPropPageEdit::OnInitDialog() {
    const QString text = m_List->text();
    // Each setText below would otherwise run OnWidthChange and rebuild the list text from edits
    // that are only partly filled.
    m_Updating = true;
    for (int i = 0; i < 32; ++i) {
        m_Widths[static_cast<std::size_t>(i)]->setText(QString::number(GetListValue(i, text)));
    }
    m_Updating = false;
    // Sets the starting state by the same rule as OnPrintModeClicked: automatic scaling can be
    // chosen only while widths by colour number are off.
    m_AutoScale->setEnabled(!m_Mode->isChecked());
}

// Rebuilds the whole list text from the edits, which together hold all 32 values, so the old text
// need not be read. Ranges are not tested here: Apply checks every edit before it writes anything.
void CPropPageEdit::OnWidthChange() {
    if (m_Updating) {
        return;
    }
    std::array<std::int32_t, 32> values{};
    for (int i = 0; i < 32; ++i) {
        values[static_cast<std::size_t>(i)] =
            ListItemValue(m_Widths[static_cast<std::size_t>(i)]->text().toStdString());
    }
    m_List->setText(QString::fromStdString(FormatListText(std::span<const std::int32_t>(values))));
}

void CPropPageEdit::OnPrintModeClicked() {
    // The result is not used: a refused value gets its message and the focus, and the scale box
    // still follows the new state of the mode box.
    Validate();
    m_AutoScale->setEnabled(!m_Mode->isChecked());
}
