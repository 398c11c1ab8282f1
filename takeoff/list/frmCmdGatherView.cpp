// The older takeoff list window: its controls, load, resize rules, buttons, the row selection
// and the layer display. The fill is in frmCmdGatherViewFill.cpp, the cell edits in
// frmCmdGatherViewEdit.cpp.
#include "list/frmCmdGatherView.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "framework/FieldRules.h"
#include "framework/mdlGeneral.h"
#include "document/RecordFieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// Runs a window that lists takeoff rows and hands the chosen one to a command. BuildControls lays
// out the controls in twips, OnLoad records their starting sizes, and Resize works from those. A
// click on an ordinary cell selects all rows of one record and publishes its detail in the pb_
// members; an action button then goes through ActOn, which sets pb_Ok and hides the window. The
// grid's Normal mode means that a cell is open for editing, and ActOn does nothing in it. The
// layer check boxes act on the drawing directly, without closing the window.
constexpr int Twip = 15;
constexpr int FormulaMinTwips = 1500;
constexpr char16_t SelectPrompt[] =
    u"「図面確認」で行選択された部位をハイライト表示します。　「閉じる」・・・終了";
constexpr char16_t FormulaPrompt[] =
    u"計算式編集中　　　　　　　　　　　　　　　　　　　　(入力時に自動保存します)";
constexpr char16_t MemoPrompt[] =
    u"メモ編集中　　　　　　　　　　　　　　　　　　　　(入力時に自動保存します)";

// Rounds to the nearest pixel by adding 7 before the division: 1000 twips give 1007 / 15 = 67,
// where plain division would give 66.
int Px(int twips) {
    return (twips + Twip / 2) / Twip;
}
// Px(Tw(p)) gives p back for a pixel size, but a twips value can shift on the way through pixels:
// 100 becomes 7 pixels and then 105.
int Tw(int px) {
    return px * Twip;
}

void Place(QWidget& w, int left, int top, int width, int height) {
    w.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

} // namespace

frmCmdGatherView::frmCmdGatherView(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGatherView"));
    setWindowTitle(QStringLiteral("仕上拾い一覧"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    BuildControls();
}

frmCmdGatherView::~frmCmdGatherView() = default;

void frmCmdGatherView::BuildControls() {
    resize(Px(DesignWidth), Px(DesignHeight));
    auto label = [this](const char* name, const char16_t* caption, int l, int t, int w, int h) {
        auto* c = new QLabel(forms::QText(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        Place(*c, l, t, w, h);
        return c;
    };
    auto edit = [this](const char* name, int l, int t, int w, int h) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEnabled(false);
        Place(*c, l, t, w, h);
        return c;
    };
    auto button = [](QWidget* parentWidget, const char* name, const char16_t* caption, int l,
                     int t) {
        auto* c = new QPushButton(forms::QText(caption), parentWidget);
        c->setObjectName(QString::fromLatin1(name));
        c->setAutoDefault(false);
        Place(*c, l, t, 1200, 375);
        return c;
    };

    lblStair = label("lblStair", u"階", 120, 120, 375, 255);
    txtStair = edit("txtStair", 480, 75, 615, 270);
    lblNo = label("lblNo", u"部屋NO", 1320, 120, 615, 255);
    txtRoomNo = edit("txtRoomNo", 2040, 75, 615, 270);
    lblName = label("lblName", u"部屋名称", 2880, 120, 855, 255);
    txtRoomName = edit("txtRoomName", 3720, 75, 2055, 270);

    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    Place(*vaSpread, 120, 480, 11745, 5295);

    frmLayer = new QGroupBox(QStringLiteral("画層表示設定"), this);
    frmLayer->setObjectName(QStringLiteral("frmLayer"));
    Place(*frmLayer, 120, 5880, 3735, 1695);
    // A small mark leaves the boxes room for "30".
    frmLayer->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"
                                           "QCheckBox::indicator { width: 10px; height: 10px; }"));
    static constexpr int Lefts[5] = {120, 600, 1080, 1560, 2040};
    static constexpr int Tops[6] = {240, 480, 690, 930, 1140, 1380};
    // Five boxes to a row: i = 7 is the box "8", in column 7 % 5 = 2 and row 7 / 5 = 1, so at
    // 1080, 480. The caption counts from 1, while the object name and chkView count from 0.
    for (int i = 0; i < 30; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), frmLayer);
        box->setObjectName(forms::IndexedName(QStringLiteral("chkView"), i));
        Place(*box, Lefts[i % 5], Tops[i / 5], 473, 180);
        chkView[static_cast<std::size_t>(i)] = box;
    }
    cmdDisp = new QPushButton(QStringLiteral("表示"), frmLayer);
    cmdDisp->setObjectName(QStringLiteral("cmdDisp"));
    cmdDisp->setAutoDefault(false);
    Place(*cmdDisp, 2640, 1200, 975, 375);

    cmdHatch = button(this, "cmdHatch", u"ハッチング", 5400, 6360);
    cmdFormula = button(this, "cmdFormula", u"計算式配置", 6720, 6360);
    cmdDel = button(this, "cmdDel", u"削除", 8040, 6360);
    cmdDrawChk = button(this, "cmdDrawChk", u"図面確認", 9360, 6360);
    cmdClose = button(this, "cmdClose", u"閉じる", 10680, 6360);

    // Does not go through ActOn, so the window can be closed while a cell is being edited or when
    // no row is selected.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        pb_Ok = GatherViewExit::Close;
        Hide();
    });
    connect(cmdDrawChk, &QPushButton::clicked, this, [this] { ActOn(GatherViewExit::DrawCheck); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { ActOn(GatherViewExit::Delete); });
    connect(cmdFormula, &QPushButton::clicked, this, [this] { ActOn(GatherViewExit::FormulaPut); });
    connect(cmdHatch, &QPushButton::clicked, this, [this] { ActOn(GatherViewExit::Hatch); });
    connect(cmdDisp, &QPushButton::clicked, this, [this] { ApplyLayerChecks(false); });

    vaSpread->Click = [this](int col, int row) { vaSpread_Click(col, row); };
    vaSpread->Change = [this](int col, int row) { vaSpread_Change(col, row); };
    // The cells edited in place are read as the dialogs read the same values: the memo goes
    // into the memo field of the row's figures (a longer one is shortened with the list's
    // message), the formula is one line the row, its label and the output file keep as typed.
    (new FieldRules(this))
        ->Record(vaSpread->objectName(), RecordFieldRules::ItemMemo(), GatherViewCol::Memo)
        .Record(vaSpread->objectName(), RecordFieldRules::Formula(), GatherViewCol::Formula);
    vaSpread->ComboSelChange = [this](int col, int row) { vaSpread_ComboSelChange(col, row); };
}

// Starts with no entries and no row records, and takes the check boxes from the drawing as it is
// now. The geometry is measured here, after BuildControls has placed everything.
void frmCmdGatherView::OnLoad() {
    m_nEntryCount = 0;
    m_nElmNoAry.clear();
    m_nDetailNoAry.clear();
    m_nLayerSetAry.clear();
    m_nSortKeyAry.clear();
    m_nRowRecCount = 0;
    m_nStartRowAry.clear();
    m_cPotionCodeAry.clear();
    LoadLayerChecks();

    // Resize works from the differences to these starting sizes and not from the previous size, so
    // rounding does not add up over many resizes.
    m_nW0 = Tw(width());
    m_nH0 = Tw(height());
    // The 100 twips taken off carry over into every Resize: at the design size the grid goes from
    // 783 pixels to 776.
    m_nGw0 = Tw(vaSpread->width()) - 100;
    m_nGh0 = Tw(vaSpread->height());
    m_Buttons.clear();
    for (QWidget* w : {static_cast<QWidget*>(cmdDrawChk), static_cast<QWidget*>(cmdClose),
                       static_cast<QWidget*>(cmdDel), static_cast<QWidget*>(cmdFormula),
                       static_cast<QWidget*>(cmdHatch)}) {
        m_Buttons.push_back({w, Tw(w->x()), Tw(w->y())});
    }
    m_nFrameTop0 = Tw(frmLayer->y());
    // Set only when all the sizes above are known. Until then Resize returns at once, since a
    // resize event arriving earlier would be worked out from unfinished numbers.
    m_bLoadedSizes = true;
    // Rows are selected until a click opens a memo, formula or layer-set cell.
    vaSpread->SetOperationMode(forms::SpreadOperationMode::MultiSelect);
}

void frmCmdGatherView::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close box is "閉じる": the window stays loaded for its command.
        pb_Ok = GatherViewExit::Close;
        Hide();
        cancel = true;
    }
}

void frmCmdGatherView::resizeEvent(QResizeEvent* event) {
    forms::Form::resizeEvent(event);
    Resize();
}

// Keeps the margins of the loaded layout to the right and bottom edges. In a window 1500 twips
// wider and 600 taller the grid grows by 100 and 40 pixels, the buttons move by as much, and the
// layer frame moves only down.
void frmCmdGatherView::Resize() {
    if (!m_bLoadedSizes || m_bInResize) {
        return;
    }
    // The resize below can bring a resize event back into this method before it has finished; the
    // flag makes that nested call return.
    m_bInResize = true;
    int w = Tw(width());
    int h = Tw(height());
    // If either side is below its starting size, both go back to it, so a window that is too low
    // also loses any extra width.
    if (w < m_nW0 || h < m_nH0) {
        w = m_nW0;
        h = m_nH0;
        resize(Px(w), Px(h));
    }
    const int gridWidth = w - (m_nW0 - m_nGw0);
    const int gridHeight = h - (m_nH0 - m_nGh0);
    vaSpread->resize(Px(gridWidth), Px(gridHeight));
    for (const Anchored& a : m_Buttons) {
        a.m_Widget->move(Px(w - (m_nW0 - a.m_L0)), Px(h - (m_nH0 - a.m_T0)));
    }
    frmLayer->move(frmLayer->x(), Px(h - (m_nH0 - m_nFrameTop0)));
    // The formula column takes the width the other columns leave, so that the row totals stay
    // in sight at any window size; never narrower than a short formula.
    if (m_nFormulaColTwips > 0) {
        // Reached only once m_nFormulaColTwips is above 0; at its initial 0 the column widths are
        // left alone. Hidden columns take no room and are not counted.
        int others = 0;
        for (int c = 0; c <= GatherViewCol::Count; ++c) {
            if (c != GatherViewCol::Formula && !vaSpread->ColHidden(c)) {
                others += vaSpread->ColWidthTwips(c);
            }
        }
        const QTableView* view = vaSpread->View();
        const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With a grid 776 pixels wide and a scroll bar of 16, (776 - 16 - 8) * 15 = 11280 twips
        // are there to share. If the other columns take 9000, the formula gets 2280; if they take
        // 10500, the 780 left is raised to 1500.
        const int room = Tw(vaSpread->width() - scrollBar - 8) - others;
        vaSpread->SetColWidthTwips(GatherViewCol::Formula, std::max(FormulaMinTwips, room));
    }
    m_bInResize = false;
}

// ---- Buttons ----

void frmCmdGatherView::ActOn(std::int16_t exitCode) {
    if (vaSpread->OperationMode() == forms::SpreadOperationMode::Normal) {
        // A cell is being edited: the buttons wait for a row to be selected.
        return;
    }
    if (pb_nDetailNum <= 0) {
        // No detail is selected. Detail number 0 marks an empty slot in every figure, so it
        // must never reach the command as the key of the figures to act on.
        forms::MsgBox(u"行を選択して下さい。", forms::vbOKOnly | forms::vbExclamation,
                      u"エラー");
        return;
    }
    // Set before hiding, and the window is hidden rather than unloaded, so that the code is in
    // place and the published selection can still be read afterwards.
    pb_Ok = exitCode;
    Hide();
}

// ---- Selection ----

int frmCmdGatherView::RecordOfRow(int row) const {
    // The records divide the rows between them in ascending order. With starts 1, 4 and 6 and 8
    // rows in the grid they cover 1 to 3, 4 to 5 and 6 to 8, so row 5 belongs to record 1.
    for (int i = 0; i < m_nRowRecCount; ++i) {
        const int start = m_nStartRowAry[static_cast<std::size_t>(i)];
        if (start <= row && row <= LastRowOf(i)) {
            return i;
        }
    }
    return -1;
}

int frmCmdGatherView::LastRowOf(int record) const {
    if (record + 1 < m_nRowRecCount) {
        return m_nStartRowAry[static_cast<std::size_t>(record + 1)] - 1;
    }
    // The last record has no next start to end it and runs to the end of the grid, so any rows
    // below the filled ones would count as its own.
    return vaSpread->MaxRows();
}

// A click either opens a cell for editing or selects a record. Opening leaves the published detail
// as it was; selecting ends any editing and returns the grid to row selection, which makes the
// action buttons work again.
void frmCmdGatherView::vaSpread_Click(int col, int row) {
    forms::SpreadGrid& g = *vaSpread;
    if (row <= 0) {
        return;
    }
    const bool selecting = g.OperationMode() != forms::SpreadOperationMode::Normal;
    if (col == GatherViewCol::LayerSet) {
        // The first click opens the layer-set cells; further clicks there work the drop-down.
        if (selecting) {
            g.SetOperationMode(forms::SpreadOperationMode::Normal);
            g.SetActiveCell(col, row);
            mdlGeneral::SetPromptText(FormulaPrompt);
        }
        // Returns in both modes, so a click in this column never selects a record.
        return;
    }
    // Opens the cell only from row selection. In Normal mode a click in these columns goes on
    // below, ends the edit and selects the record instead.
    if ((col == GatherViewCol::Formula || col == GatherViewCol::Memo) && selecting) {
        g.SetOperationMode(forms::SpreadOperationMode::Normal);
        g.SetActiveCell(col, row);
        g.SetEditModeReplace(false);
        g.SetEditMode(true);
        mdlGeneral::SetPromptText(col == GatherViewCol::Formula ? FormulaPrompt : MemoPrompt);
        return;
    }
    g.SetEditMode(false);
    g.SetOperationMode(forms::SpreadOperationMode::MultiSelect);
    mdlGeneral::SetPromptText(SelectPrompt);
    const int record = RecordOfRow(row);
    // A row outside every record stops here, with the earlier selection and published values
    // unchanged. The same index serves the row records and the entries, because record i belongs
    // to entry i.
    if (record < 0 || static_cast<std::size_t>(record) >= m_nDetailNoAry.size()) {
        return;
    }
    pb_sPotionSelect = m_cPotionCodeAry[static_cast<std::size_t>(record)];
    pb_nDetailNum = m_nDetailNoAry[static_cast<std::size_t>(record)];
    // The old selection is dropped before the record's rows are marked, so that rows of two
    // details are never selected together by this method.
    if (g.SelectedRowCount() > 0) {
        g.ClearSelection();
    }
    const int start = m_nStartRowAry[static_cast<std::size_t>(record)];
    const int last = LastRowOf(record);
    for (int r = start; r <= last; ++r) {
        g.SetRowSelected(r, true);
    }
    // Read from the record's first row, whichever of its rows was clicked.
    pb_sFinishCode = g.GetText(GatherViewCol::Finish, start);
}

// ---- Layer display ----

void frmCmdGatherView::LoadLayerChecks() {
    DocumentControl* doc = CurrentDocument();
    for (std::int16_t i = 0; i < 30; ++i) {
        std::int16_t layer = 0;
        bool active = false, visible = false, selectable = false;
        // The box follows the area layer of its set alone; the length and part layers are not
        // asked, though ApplyLayerChecks sets all three. With no document, or a layer that is not
        // found, the box is cleared.
        const bool shown = doc != nullptr &&
                           doc->GetLayerNameInfo(mdlDevelopTools::GetAreaLayerName(i), layer,
                                                 active, visible, selectable) &&
                           visible;
        chkView[static_cast<std::size_t>(i)]->setChecked(shown);
    }
}

void frmCmdGatherView::ApplyLayerChecks(bool bAll) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    for (std::int16_t i = 0; i < 30; ++i) {
        const bool show = bAll || chkView[static_cast<std::size_t>(i)]->isChecked();
        for (const std::u16string& name :
             {mdlDevelopTools::GetAreaLayerName(i), mdlDevelopTools::GetLengthLayerName(i),
              mdlDevelopTools::GetPartLayerName(i)}) {
            std::int16_t layer = 0;
            bool active = false, visible = false, selectable = false;
            // SetLayerNameInfo takes all the flags at once, so the current ones are read first and
            // active and selectable are passed back unchanged; only the visibility is new. A layer
            // that is not found is skipped.
            if (doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
                doc->SetLayerNameInfo(name, active, show, selectable);
            }
        }
    }
    // One redraw after all the changes, which can be up to 90: thirty sets with three layers each.
    doc->ReDraw();
}
