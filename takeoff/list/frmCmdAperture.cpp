// The opening dialog.
#include "list/frmCmdAperture.h"

#include "document/mdlCommonSettings.h"
#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Lets the user set how many like openings there are and pick up to two finishes from the
// catalogue. OnLoad fills both part lists from the catalogue's "A" lines, choosing a part fills
// that tab's grid from the matching "B" lines, and clicking a row picks the whole finish it
// belongs to. Each tab keeps its state in its own entry of m_choice, and the positions in
// m_partCodes must match the items of both lists. The public results are written only when OK
// accepts the count.
constexpr int GridCols = 7;
// Grid columns and rows count from 1; row 0 holds the headings. The last two columns are hidden
// and carry codes for the program.
constexpr int ColListCode = 1;
constexpr int ColFinishCode = 6;
constexpr int ColKind = 7;

constexpr char16_t CountRefused[] = u"個所の値が不正です。";

// A count of like openings multiplies the opening's term: a whole number of at least 1 (a
// count of 0 or below would write a term the formula evaluator cannot read back).
FieldNumber::Rule PlacesRule() {
    return FieldNumber::Rule::Count().WhenRefused(CountRefused);
}

// A catalogue line with too few fields reads as empty text instead of running past the end of the
// vector.
std::u16string Field(const std::vector<std::u16string>& f, std::size_t i) {
    return i < f.size() ? f[i] : std::u16string();
}

} // namespace

frmCmdAperture::frmCmdAperture(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdAperture"));
    setWindowTitle(forms::QText(u"開口+別計上"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 9600, 6960);
    // Has to follow the twips sizing, because it freezes whatever size the window has at this
    // moment.
    setFixedSize(size());

    lblCount = new QLabel(forms::QText(u"箇所"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    forms::SetTwipsGeometry(*lblCount, 180, 330, 600, 255);
    txtCount = new QLineEdit(QStringLiteral("1"), this);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    txtCount->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtCount, 780, 270, 900, 330);

    FrmCalcType = new QGroupBox(forms::QText(u"計測方法"), this);
    FrmCalcType->setObjectName(QStringLiteral("FrmCalcType"));
    forms::SetTwipsGeometry(*FrmCalcType, 5460, 60, 4020, 660);
    // Both buttons have the group box as parent, which is what makes Qt keep them mutually
    // exclusive.
    optReference = new QRadioButton(forms::QText(u"参照計測"), FrmCalcType);
    optReference->setObjectName(QStringLiteral("optReference"));
    forms::SetTwipsGeometry(*optReference, 240, 270, 1620, 300);
    optRange = new QRadioButton(forms::QText(u"範囲計測"), FrmCalcType);
    optRange->setObjectName(QStringLiteral("optRange"));
    forms::SetTwipsGeometry(*optRange, 2100, 270, 1620, 300);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    forms::SetTwipsGeometry(*SSTab1, 120, 840, 9360, 5340);
    const char16_t* tabs[2] = {u"別計上", u"竪笠木"};
    for (int i = 0; i < 2; ++i) {
        // Created without a parent; addTab below hands the page and its controls to the tab
        // widget.
        auto* page = new QWidget();
        auto* part = new QLabel(forms::QText(u"部位"), page);
        forms::SetTwipsGeometry(*part, 120, 180, 600, 255);
        cmbPortion[i] = new QComboBox(page);
        cmbPortion[i]->setObjectName(forms::IndexedName(QStringLiteral("cmbPortion"), i));
        forms::SetTwipsGeometry(*cmbPortion[i], 780, 120, 3000, 330);
        auto* table = new QLabel(forms::QText(u"仕上表"), page);
        forms::SetTwipsGeometry(*table, 120, 600, 900, 255);
        vaSpread[i] = new forms::SpreadGrid(page);
        vaSpread[i]->setObjectName(forms::IndexedName(QStringLiteral("vaSpread"), i));
        vaSpread[i]->setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
        forms::SetTwipsGeometry(*vaSpread[i], 120, 900, 9060, 3900);
        vaSpread[i]->SetOperationMode(forms::SpreadOperationMode::ReadOnly);
        SSTab1->addTab(page, forms::QText(tabs[i]));
        // This signal also fires when code changes the index, so filling or resetting the list in
        // OnLoad runs the handler too. The tab index is captured by value, since the loop variable
        // is gone by then.
        connect(cmbPortion[i], &QComboBox::currentIndexChanged, this,
                [this, i] { cmbPortion_Click(i); });
        vaSpread[i]->Click = [this, i](int col, int row) { vaSpread_Click(i, col, row); };
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 6840, 6360, 1215, 420);
    cmdCancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 8160, 6360, 1215, 420);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    (new FieldRules(this))->Number(QStringLiteral("txtCount"), PlacesRule());
}

void frmCmdAperture::SetupGrid(int index) {
    forms::SpreadGrid& g = *vaSpread[index];
    // Dropping all rows first clears what an earlier part left in the grid.
    g.SetMaxRows(0);
    g.SetMaxCols(GridCols);
    g.SetColWidthTwips(0, 0);
    const char16_t* headings[5] = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位"};
    const double widths[5] = {8, 5.125, 24.25, 23, 4};
    for (int c = 1; c <= 5; ++c) {
        g.SetText(c, 0, headings[c - 1]);
        g.SetColWidth(c, widths[c - 1]);
        g.SetColLock(c, true);
    }
    // The hidden columns still hold their text, and vaSpread_Click reads the finish code from
    // there.
    g.SetColHidden(ColFinishCode, true);
    g.SetColHidden(ColKind, true);
    g.ClearSelection();
}

void frmCmdAperture::OnLoad() {
    m_partCodes.clear();
    for (int i = 0; i < 2; ++i) {
        m_choice[i] = {};
        SetupGrid(i);
        cmbPortion[i]->clear();
    }
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        // Lines starting with "A" describe parts: field 1 is the code and field 2 the text shown.
        // "A", "P1", "Wall" adds the item "Wall" and records the code "P1".
        if (!line.starts_with(u"A")) {
            continue;
        }
        const std::vector<std::u16string> f = runtime::Split(line, u"\t");
        for (int i = 0; i < 2; ++i) {
            // Both lists get the same items in the same order, and the code is recorded once per
            // line, so one vector serves both tabs.
            cmbPortion[i]->addItem(forms::QText(Field(f, 2)));
        }
        m_partCodes.push_back(Field(f, 1));
    }
    for (int i = 0; i < 2; ++i) {
        // Qt selects the first item added to an empty list by itself. Going back to -1 leaves no
        // part chosen, and the handler empties the grid again.
        cmbPortion[i]->setCurrentIndex(-1);
    }
    optRange->setChecked(true);
    txtCount->setText(QStringLiteral("1"));
}

void frmCmdAperture::cmbPortion_Click(int index) {
    const int item = cmbPortion[index]->currentIndex();
    TabChoice& choice = m_choice[index];
    // A new part drops the finish and row groups of the previous one, so an old finish cannot be
    // returned with the new part.
    choice = {};
    // Covers both no selection (-1) and an item whose code is not recorded yet, as happens while
    // OnLoad is filling the list. The part code then stays empty.
    if (item >= 0 && static_cast<std::size_t>(item) < m_partCodes.size()) {
        choice.partCode = m_partCodes[static_cast<std::size_t>(item)];
    }
    forms::SpreadGrid& g = *vaSpread[index];
    g.SetReDraw(false);
    SetupGrid(index);
    std::vector<std::vector<std::u16string>> rows;
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        if (!line.starts_with(u"B")) {
            continue;
        }
        std::vector<std::u16string> f = runtime::Split(line, u"\t");
        // An empty part code matches nothing, so without a chosen part the grid stays empty even
        // if a line lacks its code.
        if (!choice.partCode.empty() && Field(f, 1) == choice.partCode) {
            rows.push_back(std::move(f));
        }
    }
    g.SetMaxRows(static_cast<int>(rows.size()));
    std::u16string previous;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& f = rows[k];
        const int r = static_cast<int>(k) + 1;
        const std::u16string listCode = Field(f, 1) + Field(f, 2);
        // A group starts where the list code differs from the row above, so the rows of a finish
        // must stand together in the catalogue. Codes P101, P101, P102 give groups starting at
        // rows 1 and 3. The border and the code appear on the first row of a group only.
        if (k == 0 || listCode != previous) {
            choice.groupStarts.push_back(r);
            g.SetBorder(1, r, 5, r, forms::SpreadBorderTop, true);
            g.SetText(ColListCode, r, listCode);
        }
        previous = listCode;
        g.SetText(2, r, Field(f, 3));
        g.SetText(3, r, Field(f, 4));
        g.SetText(4, r, Field(f, 5));
        g.SetText(5, r, Field(f, 6));
        // Written on every row, although the list code shows only on the first of a group.
        g.SetText(ColFinishCode, r, Field(f, 2));
        g.SetText(ColKind, r, Field(f, 7));
    }
    g.SetReDraw(true);
}

void frmCmdAperture::vaSpread_Click(int index, int /*col*/, int row) {
    forms::SpreadGrid& g = *vaSpread[index];
    TabChoice& choice = m_choice[index];
    // A click on the heading row only clears the highlight and picks no finish.
    if (row <= 0) {
        g.ClearSelection();
        return;
    }
    choice.finishCode.clear();
    int from = 0;
    int to = 0;
    // A group runs up to the row before the next start, and the last one to the end of the grid.
    // With starts 1 and 3 in a grid of 5 rows, a click on row 4 selects rows 3 to 5.
    for (std::size_t k = 0; k < choice.groupStarts.size(); ++k) {
        const int start = choice.groupStarts[k];
        const int end =
            k + 1 < choice.groupStarts.size() ? choice.groupStarts[k + 1] - 1 : g.MaxRows();
        if (row >= start && row <= end) {
            from = start;
            to = end;
        }
    }
    g.ClearSelection();
    // Rows count from 1, so 0 means that no group holds the clicked row; the finish code has been
    // emptied by then.
    if (from == 0) {
        return;
    }
    for (int r = from; r <= to; ++r) {
        g.SetRowSelected(r, true);
    }
    choice.finishCode = g.GetText(ColFinishCode, from);
}

// Needs no dialog instance and applies the same rule as the text box. On refusal only the message
// is set and count keeps its value.
bool frmCmdAperture::ReadPlacesCount(const std::u16string& text, std::int16_t& count,
                                     std::u16string& message) {
    const FieldNumber::Reading reading = FieldNumber::Read(text, PlacesRule());
    if (!reading.Ok()) {
        message = reading.Message;
        return false;
    }
    count = reading.Integer();
    return true;
}

void frmCmdAperture::cmdOK_Click() {
    std::int16_t count = 0;
    std::u16string message;
    // Checked before any result is written. A refused count leaves the dialog open with the focus
    // in the field and the earlier results unchanged.
    if (!ReadPlacesCount(txtCount->text().toStdU16String(), count, message)) {
        forms::MsgBox(message, forms::vbOKOnly, u"エラー");
        txtCount->setFocus();
        return;
    }
    m_nExitCode = ExitOK;
    // Index 0 is the first tab and 1 the second. A tab where nothing was picked gives empty codes.
    m_cPotionCode1 = m_choice[0].partCode;
    m_cFinishCode1 = m_choice[0].finishCode;
    m_cPotionCode2 = m_choice[1].partCode;
    m_cFinishCode2 = m_choice[1].finishCode;
    m_nPosCount = count;
    EndShow(ResultOK);
}

void frmCmdAperture::cmdCancel_Click() {
    // The result fields keep the values of an earlier OK, so a caller must look at the exit code
    // before using them.
    m_nExitCode = ExitCancel;
    EndShow(ResultCancel);
}

void frmCmdAperture::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box is Cancel; the dialog stays loaded for the next start over.
    if (unloadMode == forms::vbFormControlMenu) {
        // Stops the unload, so the choices survive; cmdCancel_Click then ends the showing. Other
        // unload modes pass through and really unload the dialog.
        cancel = true;
        cmdCancel_Click();
    }
}
