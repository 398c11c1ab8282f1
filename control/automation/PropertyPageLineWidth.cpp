// The line-width page: the 256 width sizes of the control in a two-column list, one chosen and
// edited at a time, kept as the list text of the LineWidthSizes property.
#include "automation/PropertyPages.h"

#include "automation/ListText.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <span>

namespace {
// Shared by the table's rows, the loops over m_Sizes and the upper limit of m_Chosen, so these
// change together.
constexpr int kSizes = 256;
}

CPropPageLineWidth::CPropPageLineWidth(CVelmoraCtrl& control, QWidget* parent)
    : CPropertyPage(control, QStringLiteral("線幅"), parent) {
    auto* page = new QGridLayout(this);
    m_List = AddHidden("LineWidthSizes");
    QGridLayout* group = AddGroup(page, 0, 0, QStringLiteral("線幅"));
    m_Table = new QTableWidget(kSizes, 2, this);
    m_Table->setObjectName(QStringLiteral("WidthList"));
    m_Table->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("線巾")});
    m_Table->verticalHeader()->setVisible(false);
    m_Table->verticalHeader()->setDefaultSectionSize(18);
    // The two columns share the list's width half and half.
    m_Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table only chooses and shows; a width is edited in the single field below it.
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setMinimumSize(200, 240);
    // The numbers shown start at 1 while rows start at 0. Both items are created here because
    // FillWidthColumn sets the text of the existing items and creates none.
    for (int r = 0; r < kSizes; ++r) {
        m_Table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_Table->setItem(r, 1, new QTableWidgetItem());
    }
    group->addWidget(m_Table, 0, 0, 1, 3);
    group->setColumnStretch(2, 1);
    group->addWidget(new QLabel(QStringLiteral("番号："), this), 1, 0);
    m_Number = new QLabel(this);
    m_Number->setObjectName(QStringLiteral("WidthNumber"));
    group->addWidget(m_Number, 1, 1);
    group->addWidget(new QLabel(QStringLiteral("線幅："), this), 2, 0);
    m_Width = new QLineEdit(this);
    m_Width->setObjectName(QStringLiteral("WidthSize"));
    m_Width->setMaximumWidth(70);
    group->addWidget(m_Width, 2, 1);
    CheckNumber(m_Width, 0, 255);

    QObject::connect(m_Table, &QTableWidget::cellClicked, this,
                     [this](int row, int) { OnListClick(row); });
    QObject::connect(m_Width, &QLineEdit::textChanged, this, [this] { OnWidthChange(); });
    page->setColumnStretch(1, 1);
}

// Unpacks the list text into m_Sizes, which the page then works on, and starts with the first
// width chosen.
void CPropPageLineWidth::OnInitDialog() {
    const QString text = m_List->text();
    for (int i = 0; i < kSizes; ++i) {
        m_Sizes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(GetListValue(i, text));
    }
    FillWidthColumn();
    // Showing a stored width is not an edit: without the flag, setText would run OnWidthChange and
    // rewrite the list text.
    m_Updating = true;
    m_Chosen = 1;
    m_Number->setText(QStringLiteral("1"));
    m_Width->setText(QString::number(m_Sizes[0]));
    m_Updating = false;
}

void CPropPageLineWidth::FillWidthColumn() {
    for (int r = 0; r < kSizes; ++r) {
        m_Table->item(r, 1)->setText(QString::number(m_Sizes[static_cast<std::size_t>(r)]));
    }
}

// Loads the clicked row into the edit field. m_Chosen is the number shown, one more than the row:
// a click on row 4 shows number 5 and the width in m_Sizes[4].
void CPropPageLineWidth::OnListClick(int row) {
    if (row < 0 || row >= kSizes) {
        return;
    }
    m_Table->selectRow(row);
    m_Chosen = row + 1;
    // m_Chosen already names the new row, so the flag keeps the coming text change from being
    // taken as the user's edit of it.
    m_Updating = true;
    m_Number->setText(QString::number(m_Chosen));
    m_Width->setText(QString::number(m_Sizes[static_cast<std::size_t>(row)]));
    m_Updating = false;
}

void CPropPageLineWidth::OnWidthChange() {
    if (m_Updating) {
        return;
    }
    // A width outside 0 to 255 is not taken; applying the page names it.
    bool ok = false;
    // An empty field or other text that is no number leaves ok false, so the stored width stays
    // while the user retypes. Going from "30" to "300" keeps 30.
    const int width = m_Width->text().trimmed().toInt(&ok);
    if (!ok || width < 0 || width > 255 || m_Chosen < 1 || m_Chosen > kSizes) {
        return;
    }
    m_Sizes[static_cast<std::size_t>(m_Chosen - 1)] = static_cast<std::int16_t>(width);
    // The array is the source and the hidden text is rebuilt from it in full after each accepted
    // change; the property gets that text when the page is applied.
    m_List->setText(QString::fromStdString(FormatListText(std::span<const std::int16_t>(m_Sizes))));
    FillWidthColumn();
}
