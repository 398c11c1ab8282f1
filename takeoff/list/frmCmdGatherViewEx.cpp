// The takeoff list window: its controls, load, resize rules, close box and buttons.
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordFieldRules.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonSettings.h"
#include "figures/mdlCommonPlacement.h"
#include "framework/FieldRules.h"
#include "framework/StateScopes.h"
#include "framework/mdlGlobal.h"
#include "list/mdlFormStateProc.h"
#include "master/mdlMasterIOClip.h"
#include "settings/frmCmdEnvSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>

// Height that the measuring commands start from. SetWallHeightFromRoom fills it just before the
// cmdGather and cmdOffset buttons hand over, and it keeps its last value when the depth box holds
// no number.
double g_dWallHeight = 0.0;
// Answer to the second question of cmdClear_Click: 1 when memo, height and factor are to be
// cleared too, 0 when they stay. It is written after both questions are answered, so a cancelled
// clear leaves it as it was.
std::int16_t g_nClearMode = 0;

namespace {

// Twips to one pixel. The layout below is written in twips, so the design size of 12780 by 8760
// comes to 852 by 584 pixels.
constexpr int Twip = 15;
constexpr int DesignWidth = 12780;
constexpr int DesignHeight = 8760;
constexpr int FormulaMinTwips = 1500;
constexpr char16_t ErrorTitle[] = u"エラー";
constexpr char16_t FrameTip[] = u"選択したマスタの内容で領域定義を行います。";
constexpr char16_t NoItemsNote[] = u"この部屋には仕上げの項目がありません。項目は、部屋の定義で"
                                   u"選んだマスターの選択された仕上げから作られます。";

// Rounds to the nearest pixel by adding 7 before the division: 97 twips give 6 pixels, 98 give 7.
// Tw(Px(t)) can therefore differ from t by up to 7 twips, which is why OnLoad reads positions back
// from the widgets instead of reusing the design numbers. A negative argument is cut toward zero.
int Px(int twips) {
    return (twips + Twip / 2) / Twip;
}
int Tw(int px) {
    return px * Twip;
}

// Rounds position and size separately, so two controls that touch in twips can end up a pixel
// apart or overlapping by one.
void Place(QWidget& w, int left, int top, int width, int height) {
    w.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void Refuse(std::u16string_view text) {
    forms::MsgBox(text, forms::vbOKOnly | forms::vbExclamation, ErrorTitle);
}

// True for the Yes button alone; whatever else the message box returns counts as a refusal, so
// callers can simply return on false.
bool Confirm(std::u16string_view text) {
    return forms::MsgBox(text, forms::vbYesNo | forms::vbQuestion) == forms::vbYes;
}

} // namespace

frmCmdGatherViewEx::frmCmdGatherViewEx(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGatherViewEx"));
    setWindowTitle(QStringLiteral("仕上拾い一覧"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The design's 9-point face: the narrow columns and the thirty layer boxes are sized for it.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    BuildControls();
}

frmCmdGatherViewEx::~frmCmdGatherViewEx() = default;

// Creates each control at its design position, then connects the handlers. It has to finish before
// OnLoad, which reads the positions set here as the base for resizing. The widgets belong to their
// Qt parents, so the member pointers are not deleted by hand.
void frmCmdGatherViewEx::BuildControls() {
    resize(Px(DesignWidth), Px(DesignHeight));
    auto label = [this](QWidget* parentWidget, const char* name, const char16_t* caption, int l,
                        int t, int w, int h) {
        auto* c = new QLabel(forms::QText(caption), parentWidget);
        c->setObjectName(QString::fromLatin1(name));
        Place(*c, l, t, w, h);
        return c;
    };
    auto edit = [](QWidget* parentWidget, const char* name, int l, int t, int w, int h) {
        auto* c = new QLineEdit(parentWidget);
        c->setObjectName(QString::fromLatin1(name));
        Place(*c, l, t, w, h);
        return c;
    };
    auto button = [](QWidget* parentWidget, const QString& name, const char16_t* caption, int l,
                     int t, int w, int h) {
        auto* c = new QPushButton(forms::QText(caption), parentWidget);
        c->setObjectName(name);
        // Inside a dialog Qt lets an auto-default button answer the Enter key; with this off,
        // Enter typed in a cell or box does not set off a command.
        c->setAutoDefault(false);
        Place(*c, l, t, w, h);
        return c;
    };
    auto option = [](QWidget* parentWidget, const char* name, const char16_t* caption, int l, int t,
                     int w, int h) {
        auto* c = new QRadioButton(forms::QText(caption), parentWidget);
        c->setObjectName(QString::fromLatin1(name));
        Place(*c, l, t, w, h);
        return c;
    };
    auto frame = [](QWidget* parentWidget, const char* name, const char16_t* caption, int l, int t,
                    int w, int h) {
        auto* c = new QGroupBox(forms::QText(caption), parentWidget);
        c->setObjectName(QString::fromLatin1(name));
        Place(*c, l, t, w, h);
        return c;
    };
// Builds the object name from the member's own identifier, so renaming a button changes both
// together. FieldRules and the grid look controls up by object name elsewhere, so such names are
// more than decoration.
#define NAME(x) QStringLiteral(#x)

    lblStair = label(this, "lblStair", u"階", 90, 90, 375, 255);
    txtStair = edit(this, "txtStair", 450, 45, 615, 270);
    lblNo = label(this, "lblNo", u"部屋NO", 1290, 90, 615, 255);
    txtRoomNo = edit(this, "txtRoomNo", 2010, 45, 615, 270);
    lblName = label(this, "lblName", u"部屋名称", 2850, 90, 855, 255);
    txtRoomName = edit(this, "txtRoomName", 3690, 45, 2055, 270);
    for (QLineEdit* box : {txtStair, txtRoomNo, txtRoomName}) {
        box->setEnabled(false);
    }
    // A room without finish items lists nothing: the estimator is told why, not left with an
    // empty grid.
    lblNoItems = label(this, "lblNoItems", NoItemsNote, 5895, 0, 6780, 450);
    lblNoItems->setWordWrap(true);
    lblNoItems->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    lblNoItems->hide();

    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    Place(*vaSpread, 90, 450, 12585, 6015);

    frmLayer = frame(this, "frmLayer", u"画層表示設定", 90, 6570, 2535, 2010);
    // A small mark leaves the boxes' 31 pixels room for "30".
    frmLayer->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"
                                           "QCheckBox::indicator { width: 10px; height: 10px; }"));
    // Five columns by six rows, filled across first. Index 7, captioned 8, falls in column 2 and
    // row 1, so it stands at left 1020, top 480.
    static constexpr int Lefts[5] = {60, 540, 1020, 1500, 1980};
    static constexpr int Tops[6] = {240, 480, 690, 930, 1140, 1380};
    for (int i = 0; i < 30; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), frmLayer);
        // The index in the object name starts at 0 while the caption starts at 1: the box that
        // reads "1" is chkView index 0.
        box->setObjectName(forms::IndexedName(QStringLiteral("chkView"), i));
        Place(*box, Lefts[i % 5], Tops[i / 5], 473, 180);
        chkView[static_cast<std::size_t>(i)] = box;
    }
    cmdDisp = button(frmLayer, NAME(cmdDisp), u"表示", 1560, 1680, 855, 255);

    FrmCalcType = frame(this, "FrmCalcType", u"計測方法", 2760, 6570, 2580, 615);
    // Radio buttons exclude each other within one parent. With this pair in FrmCalcType and the
    // height pair in fraWallHeight, choosing in one frame leaves the other alone.
    optReference = option(FrmCalcType, "optReference", u"参照計測", 120, 240, 1215, 255);
    optRange = option(FrmCalcType, "optRange", u"範囲計測", 1320, 240, 1095, 255);
    optReference->setChecked(true);

    fraWallHeight = frame(this, "fraWallHeight", u"壁高", 3000, 8040, 2940, 1080);
    optMinus = option(fraWallHeight, "optMinus", u"階高 - 巾木高さ", 135, 195, 1575, 180);
    optOrigin = option(fraWallHeight, "optOrigin", u"階高", 1845, 195, 735, 180);
    lblWallHeight = label(fraWallHeight, "lblWallHeight", u"壁高", 180, 495, 495, 255);
    txtWallHeight = edit(fraWallHeight, "txtWallHeight", 780, 495, 1095, 270);
    txtWallHeight->setAlignment(Qt::AlignRight);
    lblMM = label(fraWallHeight, "lblMM", u"mm", 1980, 495, 435, 255);
    lblFormula = label(fraWallHeight, "lblFormula", u"L9", 765, 810, 1830, 210);
    // Hidden, but not idle: SetWallHeightFromRoom still reads the text box and the option buttons
    // of this frame.
    fraWallHeight->hide();
    lblDepth = label(this, "lblDepth", u"奥行き", 3420, 7470, 615, 255);
    txtDepth = edit(this, "txtDepth", 5520, 8520, 1215, 270);
    lblDepth->hide();
    txtDepth->hide();

    cmdFormularCopy = button(this, NAME(cmdFormularCopy), u"増減式ｺﾋﾟｰ", 4920, 6570, 1200, 375);
    cmdFormularPaste = button(this, NAME(cmdFormularPaste), u"増減式貼付", 4920, 6975, 1200, 375);
    // The array index is also the value cmdSelect_Click writes into the tick boxes, so 1 has to
    // stay "select all" and 0 "clear all".
    cmdSelect[1] = button(this, forms::IndexedName(QStringLiteral("cmdSelect"), 1), u"全選択", 4920,
                          7380, 1200, 375);
    cmdSelect[0] = button(this, forms::IndexedName(QStringLiteral("cmdSelect"), 0), u"全解除", 4920,
                          7800, 1200, 375);
    cmdGatherCopy = button(this, NAME(cmdGatherCopy), u"拾い項目ｺﾋﾟｰ", 6240, 6570, 1200, 375);
    cmdGatherPaste = button(this, NAME(cmdGatherPaste), u"項目貼付", 6255, 6975, 1200, 375);
    cmdGatherUndo = button(this, NAME(cmdGatherUndo), u"元に戻す", 6240, 7380, 1200, 375);
    cmdRLMReload = button(this, NAME(cmdRLMReload), u"仕上表更新", 6240, 7800, 1200, 375);
    cmdFormula = button(this, NAME(cmdFormula), u"計算式配置", 7590, 6570, 1200, 375);
    cmdOffset = button(this, NAME(cmdOffset), u"オフセット", 7590, 6975, 1200, 375);
    cmdEnvSetting = button(this, NAME(cmdEnvSetting), u"環境設定", 7590, 7380, 1215, 375);
    cmdGather = button(this, NAME(cmdGather), u"拾い設定", 8895, 6570, 1200, 375);
    CmdAperture = button(this, NAME(CmdAperture), u"開口+別計上", 8895, 6975, 1200, 375);
    cmdFits = button(this, NAME(cmdFits), u"建具開口", 8895, 7380, 1200, 375);
    CmdCopy = button(this, NAME(CmdCopy), u"コピー", 10200, 6570, 1200, 375);
    CmdChange = button(this, NAME(CmdChange), u"仕上げ変更", 10200, 6975, 1200, 375);
    cmdDel = button(this, NAME(cmdDel), u"削除", 10200, 7380, 1200, 375);
    cmdReCalc = button(this, NAME(cmdReCalc), u"再計算", 10245, 7830, 1200, 375);
    cmdReCalc->hide();
    cmdDrawChk = button(this, NAME(cmdDrawChk), u"図面確認", 11505, 6570, 1200, 375);
    cmdClick = button(this, NAME(cmdClick), u"クリック計測", 11505, 6975, 1200, 375);
    cmdClear = button(this, NAME(cmdClear), u"クリア", 11505, 7380, 1200, 375);
    cmdClose = button(this, NAME(cmdClose), u"閉じる", 11520, 8160, 1200, 375);

    frmClipBoardCopy = new QWidget(this);
    frmClipBoardCopy->setObjectName(QStringLiteral("frmClipBoardCopy"));
    frmClipBoardCopy->setAutoFillBackground(true);
    // This strip and frmOffset share one place over the bottom buttons. They are created after
    // those buttons, so they lie on top of them, and the filled background covers what is beneath.
    // Both start hidden; IsChoiceLayout tells whether one is in use.
    Place(*frmClipBoardCopy, 0, 6480, 12855, 2175);
    cmdClipBoardAll =
        button(frmClipBoardCopy, NAME(cmdClipBoardAll), u"全選択", 7680, 120, 1095, 375);
    cmdClipBoardNothing =
        button(frmClipBoardCopy, NAME(cmdClipBoardNothing), u"全解除", 9000, 120, 1095, 375);
    cmdClipBoardCopy =
        button(frmClipBoardCopy, NAME(cmdClipBoardCopy), u"ｺﾋﾟｰ", 10320, 120, 1095, 375);
    cmdClipBoardCancel =
        button(frmClipBoardCopy, NAME(cmdClipBoardCancel), u"ｷｬﾝｾﾙ", 11640, 120, 1095, 375);
    frmClipBoardCopy->hide();

    frmOffset = new QWidget(this);
    frmOffset->setObjectName(QStringLiteral("frmOffset"));
    frmOffset->setAutoFillBackground(true);
    Place(*frmOffset, 0, 6480, 12855, 2175);
    cmdOffsetOK = button(frmOffset, NAME(cmdOffsetOK), u"OK", 10320, 120, 1095, 375);
    cmdOffsetCancel = button(frmOffset, NAME(cmdOffsetCancel), u"ｷｬﾝｾﾙ", 11640, 120, 1095, 375);
    frmOffset->hide();
    for (QPushButton* b : {cmdClipBoardAll, cmdClipBoardNothing, cmdClipBoardCopy,
                           cmdClipBoardCancel, cmdOffsetOK, cmdOffsetCancel}) {
        b->setToolTip(forms::QText(FrameTip));
    }
#undef NAME

    // The form is passed as the connection's context, so Qt drops the connection when the form is
    // destroyed and no handler runs on a dead window.
    auto on = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    on(cmdGather, [this] { cmdGather_Click(); });
    on(CmdAperture, [this] { CmdAperture_Click(); });
    on(cmdFits, [this] { cmdFits_Click(); });
    on(cmdOffset, [this] { cmdOffset_Click(); });
    on(CmdCopy, [this] { CmdCopy_Click(); });
    on(cmdDel, [this] { cmdDel_Click(); });
    on(cmdClear, [this] { cmdClear_Click(); });
    on(CmdChange, [this] { CmdChange_Click(); });
    on(cmdDrawChk, [this] { cmdDrawChk_Click(); });
    on(cmdFormula, [this] { cmdFormula_Click(); });
    on(cmdClick, [this] { cmdClick_Click(); });
    // Hands over without looking at the ticked rows. cmdClipBoardCopy_Click ends with the same
    // exit code, but after it has put the chosen items on the clip.
    on(cmdGatherCopy, [this] { HandOver(GatherExit::ItemCopy); });
    on(cmdClose, [this] { HandOver(GatherExit::Close); });
    on(cmdSelect[0], [this] { cmdSelect_Click(0); });
    on(cmdSelect[1], [this] { cmdSelect_Click(1); });
    on(cmdDisp, [this] { ApplyLayerSetVisibility(false); });
    on(cmdRLMReload, [this] { cmdRLMReload_Click(); });
    on(cmdEnvSetting, [this] { cmdEnvSetting_Click(); });
    on(cmdGatherUndo, [this] { cmdGatherUndo_Click(); });
    on(cmdGatherPaste, [this] { cmdGatherPaste_Click(); });
    on(cmdFormularCopy, [this] { cmdFormularCopy_Click(); });
    on(cmdFormularPaste, [this] { cmdFormularPaste_Click(); });
    on(cmdOffsetOK, [this] { cmdOffsetOK_Click(); });
    // Cancelling either strip leaves with the same code as the close button, so the command behind
    // the window sees no difference between them.
    on(cmdOffsetCancel, [this] { HandOver(GatherExit::Close); });
    on(cmdClipBoardCancel, [this] { HandOver(GatherExit::Close); });
    on(cmdClipBoardCopy, [this] { cmdClipBoardCopy_Click(); });
    on(cmdClipBoardAll, [this] { cmdSelect_Click(1); });
    on(cmdClipBoardNothing, [this] { cmdSelect_Click(0); });
    connect(optMinus, &QRadioButton::clicked, this, [this] { optMinus_Click(); });
    connect(optOrigin, &QRadioButton::clicked, this, [this] { optOrigin_Click(); });

    vaSpread->Click = [this](int col, int row) { vaSpread_CellClick(col, row); };
    vaSpread->Change = [this](int col, int row) { vaSpread_CellEdited(col, row); };
    // The cells edited in place are read as the dialogs read the same values: the memo goes
    // into the memo field of the row's figures (a longer one is shortened with the list's
    // message), the formula is one line the row, its label and the output file keep as typed,
    // and the height (metres) and the factor multiply the row (0 or empty is none) within what
    // the member master takes for them.
    (new FieldRules(this))
        ->Record(vaSpread->objectName(), RecordFieldRules::ItemMemo(), GatherCol::Memo)
        .Record(vaSpread->objectName(), RecordFieldRules::Formula(), GatherCol::Formula)
        .Record(vaSpread->objectName(), RecordFieldRules::ItemHeight(), GatherCol::Height)
        .Record(vaSpread->objectName(), RecordFieldRules::ItemFactor(), GatherCol::Factor);
    vaSpread->ButtonClicked = [this](int col, int row, int down) {
        vaSpread_ButtonCellClick(col, row, down);
    };
    vaSpread->ComboSelChange = [this](int col, int row) { vaSpread_LayerSetChange(col, row); };
    // cancel is a reference and has to be passed through as one; a copy would keep the handler's
    // answer from reaching the grid.
    vaSpread->LeaveCell = [this](int col, int row, int newCol, int newRow, bool& cancel) {
        vaSpread_ActiveCellMove(col, row, newCol, newRow, cancel);
    };
}

DocumentControl* frmCmdGatherViewEx::Doc() const {
    return CurrentDocument();
}

// isVisibleTo asks whether a strip would show once the form does. Plain isVisible would answer
// false for both strips while the form itself is hidden.
bool frmCmdGatherViewEx::IsChoiceLayout() const {
    return frmClipBoardCopy->isVisibleTo(this) || frmOffset->isVisibleTo(this);
}

// ---- Load, layout, close ----

void frmCmdGatherViewEx::OnLoad() {
    // Loading first clears what an earlier use may have left, then records the design positions,
    // sets up the grid, and lays everything out last. The positions must be recorded before the
    // first effective Resize, or moved widgets would become the base for all later moves.
    mdlGlobal::g_bAreaAsLength = false;
    m_nCopyCount = 0;
    cmdFormularPaste->setEnabled(false);
    bool done = false;
    // The first argument selects the job: -1 here and in LeaveList, 1 just before a paste, 0 from
    // the undo button.
    ItemPasteSnapshot(-1, done);

    // The places at design size, which the resize rules move from.
    m_nW0 = DesignWidth;
    m_nH0 = DesignHeight;
    // The 100 twips taken off become extra right margin. The placed width of 12585 is stored as
    // 12485, so at the design width of 12780 Resize computes 12780 - (12780 - 12485) = 12485, or
    // 832 pixels instead of the 839 first placed.
    m_nGw0 = Tw(vaSpread->width()) - 100;
    m_nGh0 = Tw(vaSpread->height());
    // Stores each widget with its present place in twips. Resize works from these fixed origins
    // rather than from the last position, so rounding errors do not add up over many resizes.
    auto record = [](std::vector<Anchored>& list, std::initializer_list<QWidget*> widgets) {
        list.clear();
        for (QWidget* w : widgets) {
            list.push_back({w, Tw(w->x()), Tw(w->y())});
        }
    };
    // These keep their distance to both the right and the bottom edge. The cmdSelect pair is left
    // out because Resize lines it up with buttons from this list afterwards; a new button in the
    // right-hand block must be added here or it stays put.
    record(m_RightBottom,
           {cmdDrawChk,     cmdClose,      cmdDel,       cmdReCalc,       cmdFits,
            cmdOffset,      cmdClick,      cmdFormula,   cmdEnvSetting,   cmdGather,
            CmdAperture,    CmdChange,     CmdCopy,      cmdClear,        cmdGatherCopy,
            cmdGatherPaste, cmdGatherUndo, cmdRLMReload, cmdFormularCopy, cmdFormularPaste});
    // These follow the bottom edge and keep their left position.
    record(m_Bottom, {FrmCalcType, fraWallHeight, lblDepth, txtDepth, frmLayer});
    // Positions here are relative to the strip that holds the button. The strips start at the
    // form's left edge, so the same width arithmetic holds, and the vertical position is not
    // touched.
    record(m_FrameButtons, {cmdClipBoardAll, cmdClipBoardNothing, cmdClipBoardCopy,
                            cmdClipBoardCancel, cmdOffsetOK, cmdOffsetCancel});
    // The top of the strips is taken from CmdCopy, the first row of buttons, and not from where
    // the strips were created. At design height that gives 6570 rather than 6480.
    m_nCopyTop0 = Tw(CmdCopy->y());
    // Opens the guard in Resize. Set any earlier, a resize event could move widgets from origins
    // not yet recorded.
    m_bLoadedSizes = true;

    SetupListGrid();
    LoadLayerSetChecks();
    mdlFormStateProc::ParkMainWindow(*this, 0);
    // Paired with UnhookListWindow in OnUnload. Closing by the close box does not unload the form,
    // so the hook stays in place while the window is merely hidden.
    mdlFormStateProc::HookListWindow(*this);
    // Called by hand because resize events that came before m_bLoadedSizes was set had no effect.
    Resize();
}

void frmCmdGatherViewEx::resizeEvent(QResizeEvent* event) {
    forms::Form::resizeEvent(event);
    Resize();
}

// Minimising and restoring are caught here as well as in resizeEvent, because a change of window
// state need not bring a new size; Resize then tells ParkMainWindow which state holds.
void frmCmdGatherViewEx::changeEvent(QEvent* event) {
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        HideControlerWindow();
    } else if (event->type() == QEvent::WindowStateChange) {
        Resize();
    }
}

// Lays the whole window out from the recorded design origins: grid first, then the strips and
// buttons, then the controls that depend on those. Running it twice at the same size gives the
// same result.
void frmCmdGatherViewEx::Resize() {
    // The second flag stops recursion: the resize call below makes Qt deliver a resize event for
    // this form, which would enter this method again halfway through the layout.
    if (!m_bLoadedSizes || m_bInResize) {
        return;
    }
    // Leaves before any widget is moved, so the layout is still the one from before when the
    // window comes back.
    if (isMinimized()) {
        mdlFormStateProc::ParkMainWindow(*this, 1);
        return;
    }
    mdlFormStateProc::ParkMainWindow(*this, 2);
    m_bInResize = true;
    int w = Tw(width());
    int h = Tw(height());
    // A window too narrow but 1000 pixels high also drops to the design height of 584 pixels.
    // Maximised and full-screen windows are exempt, since their size is set by the screen.
    if (!isMaximized() && !isFullScreen() && (w < MinWidthTwips || h < m_nH0)) {
        // Both sizes go back together, as the window's design keeps them.
        resize(Px(MinWidthTwips), Px(m_nH0));
        // Read again because the size has just changed; the layout below must use what the window
        // really got.
        w = Tw(width());
        h = Tw(height());
    }
    const int gridWidth = w - (m_nW0 - m_nGw0);
    // A maximised window on a small screen skips the minimum above, so the differences can fall
    // below zero; the clamp keeps the grid from being given a negative size.
    vaSpread->resize(std::max(0, Px(gridWidth)), std::max(0, Px(h - (m_nH0 - m_nGh0))));
    // A hidden strip is passed over and keeps its old geometry, so showing one has to be followed
    // by a Resize to fit it to the window.
    for (QWidget* frameWidget : {frmClipBoardCopy, frmOffset}) {
        if (frameWidget->isVisibleTo(this)) {
            const int top = h - (m_nH0 - m_nCopyTop0);
            frameWidget->setGeometry(0, Px(top), Px(w), Px(h - top));
        }
    }
    for (const Anchored& a : m_FrameButtons) {
        a.m_Widget->move(Px(w - (m_nW0 - a.m_L0)), a.m_Widget->y());
    }
    // The design distance to each edge is kept: with the window 3000 twips wider and 1500 higher,
    // cmdClose goes from 11520, 8160 to 14520, 9660.
    for (const Anchored& a : m_RightBottom) {
        a.m_Widget->move(Px(w - (m_nW0 - a.m_L0)), Px(h - (m_nH0 - a.m_T0)));
    }
    for (const Anchored& a : m_Bottom) {
        a.m_Widget->move(a.m_Widget->x(), Px(h - (m_nH0 - a.m_T0)));
    }
    // Must follow the loop over m_RightBottom, since the coordinates come from buttons moved
    // there. The pair shares the column of cmdFormularPaste and the rows of cmdRLMReload and
    // cmdGatherUndo, as in the design.
    cmdSelect[0]->move(cmdFormularPaste->x(), cmdRLMReload->y());
    cmdSelect[1]->move(cmdSelect[0]->x(), cmdGatherUndo->y());
    // Needs the new grid width, so it comes after the grid has been resized.
    FitFormulaColumn();
    m_bInResize = false;
}

void frmCmdGatherViewEx::FitFormulaColumn() {
    // The formula column takes the width the other columns leave, so that the row totals stay
    // in sight; never narrower than a short formula.
    int others = 0;
    // Grid columns count from 1. Hidden columns take no room and are skipped, so hiding or showing
    // a column calls for a new fit.
    for (int c = 1; c <= GatherCol::Count; ++c) {
        if (c != GatherCol::Formula && !vaSpread->ColHidden(c)) {
            others += vaSpread->ColWidthTwips(c);
        }
    }
    const QTableView* view = vaSpread->View();
    const int rowHeader = view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0;
    // Room for the scroll bar is set aside whether or not it shows, so the column does not change
    // width when the list grows long enough to need one.
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a grid of 832 pixels, no row header and a 17-pixel scroll bar, 807 pixels or 12105
    // twips remain. Other columns of 10000 leave 2105 for the formula; at 11000 only 1105 would be
    // left, so the minimum of 1500 applies and the columns together are wider than the view.
    const int room = Tw(vaSpread->width() - rowHeader - scrollBar - 8) - others;
    vaSpread->SetColWidthTwips(GatherCol::Formula, std::max(FormulaMinTwips, room));
}

// Turns the close box into a hand-over with the Close code and cancels the unload. Any other
// unload mode passes through untouched and goes on to OnUnload.
void frmCmdGatherViewEx::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close box is the "閉じる" button: the window stays loaded for the command.
        m_nExitCode = GatherExit::Close;
        Hide();
        LeaveList();
        cancel = true;
    }
}

void frmCmdGatherViewEx::OnUnload(bool& /*cancel*/) {
    // Only the program unloads the list: the close box stops at QueryUnload.
    mdlFormStateProc::UnhookListWindow(*this);
}

void frmCmdGatherViewEx::HideControlerWindow() {
    // The screen-operation pad belongs to the main window, which offers no way to close it
    // from here; the list only notes whether it was open.
    m_bControlerWasShown = mdlGlobal::g_bCrossKeyShown;
}

// Repeats the resets of OnLoad, because the form is hidden and not unloaded: without this, the
// paste button would still be enabled from the last use when the list is shown again.
void frmCmdGatherViewEx::LeaveList() {
    m_nCopyCount = 0;
    cmdFormularPaste->setEnabled(false);
    bool done = false;
    ItemPasteSnapshot(-1, done);
}

// Common end of the command buttons. The exit code is stored before Hide, so whatever resumes once
// the window is gone finds this button's code and not the previous one. The form stays loaded, and
// with it the row selection gathered by CollectCheckedRows.
void frmCmdGatherViewEx::HandOver(std::int16_t exitCode) {
    m_nExitCode = exitCode;
    Hide();
    LeaveList();
}

// ---- Buttons that hand over ----

namespace {

// The verb text brings its own counter word, so the number is joined straight to it: 3 with
// "行削除します。" reads "3行削除します。".
std::u16string RowsQuestion(std::int16_t n, std::u16string_view verb) {
    return u"選択されている仕上を" + runtime::CStr(static_cast<int>(n)) + std::u16string(verb) +
           u"\r宜しいですか？";
}

} // namespace

// Chooses the source of g_dWallHeight. In drawing mode 1 it is the depth box, and text that is no
// number leaves the old value standing. Otherwise a typed number wins, and failing that the room's
// heights are used: a storey of 2700 with a skirting of 60 gives 2700 under optOrigin and 2640
// under optMinus.
void frmCmdGatherViewEx::SetWallHeightFromRoom() {
    if (mdlCommon::GetDrawingMode() == 1) {
        const std::u16string depth = txtDepth->text().toStdU16String();
        if (runtime::IsNumeric(depth)) {
            g_dWallHeight = runtime::CDbl(depth).Value();
        }
        return;
    }
    const std::u16string text = txtWallHeight->text().toStdU16String();
    if (runtime::IsNumeric(text)) {
        g_dWallHeight = runtime::CDbl(text).Value();
    } else {
        // The formula text never reads as a number; the room's own heights are what it says.
        g_dWallHeight =
            optOrigin->isChecked() ? m_dStoreyHeight : m_dStoreyHeight - m_dSkirtingHeight;
    }
}

// Tells whether a ticked row, other than a count row, is one that other rows are deducted from. It
// reads the selection left by CollectCheckedRows, so that has to run first. Without a document it
// answers false.
bool frmCmdGatherViewEx::SourceRowTicked() const {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return false;
    }
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        // m_nSelRow counts from 0 and the grid from 1, hence the added 1 here and in the other
        // handlers.
        const int r = m_nSelRow[i] + 1;
        bool volume = false;
        std::u16string unit;
        // A count row's clicks mark places, which add nothing to the source's shape.
        if (mdlGatherCommon::GetFinishMeasureMode(vaSpread->GetText(GatherCol::PartCode, r),
                                                  vaSpread->GetText(GatherCol::Finish, r), volume,
                                                  unit) == 2) {
            continue;
        }
        std::int16_t entry = 0;
        // EntryRowOf reports a row without an entry by a negative result, and entry is used as an
        // index only after that test; the order of the two conditions matters.
        if (EntryRowOf(r, entry) >= 0 &&
            mdlCommon::RowIsDeductedSource(*doc, m_nRoomRecordNo, m_nDetailNoAry[entry])) {
            return true;
        }
    }
    return false;
}

// All refusals come before SetWallHeightFromRoom, so a click that is turned down leaves both
// g_dWallHeight and the window as they were.
void frmCmdGatherViewEx::cmdGather_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"拾いを設定する仕上げを選択して下さい。");
        return;
    }
    if (SourceRowTicked()) {
        Refuse(mdlCommon::SourceRowMessage);
        return;
    }
    if (!CheckSelectionForMeasure(false)) {
        return;
    }
    SetWallHeightFromRoom();
    HandOver(GatherExit::GatherSet);
}

void frmCmdGatherViewEx::CmdAperture_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"開口を設定する仕上げを選択して下さい。");
        return;
    }
    std::int16_t entry = 0;
    // Detail number 0 marks a finish that has not been measured yet. The first ticked row decides
    // here, as in cmdFormula_Click.
    if (EntryRowOf(m_nSelRow[0] + 1, entry) < 0 || m_nDetailNoAry[entry] == 0) {
        Refuse(u"選択されている仕上げは未設定です。");
        return;
    }
    HandOver(GatherExit::Aperture);
}

void frmCmdGatherViewEx::cmdFits_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"建具を配置する仕上げを選択して下さい。");
        return;
    }
    // Every ticked row must be measured already; the first that is not ends the command for the
    // whole selection.
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        std::int16_t entry = 0;
        if (EntryRowOf(m_nSelRow[i] + 1, entry) < 0 || m_nDetailNoAry[entry] == 0) {
            Refuse(u"選択されている仕上げは未設定です。");
            return;
        }
    }
    HandOver(GatherExit::FitsAperture);
}

void frmCmdGatherViewEx::cmdOffset_Click() {
    CollectCheckedRows();
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        std::int16_t entry = 0;
        // The reverse of the opening commands: a row that already has a detail number is refused,
        // while one without an entry passes. With nothing ticked the loop does nothing and
        // CheckSelectionForMeasure decides.
        if (EntryRowOf(m_nSelRow[i] + 1, entry) >= 0 && m_nDetailNoAry[entry] != 0) {
            Refuse(u"拾い設定済みの仕上げが選択されています。");
            return;
        }
    }
    if (!CheckSelectionForMeasure(false)) {
        return;
    }
    SetWallHeightFromRoom();
    HandOver(GatherExit::Offset);
}

void frmCmdGatherViewEx::CmdCopy_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"コピーする仕上げを選択して下さい。");
        return;
    }
    if (!Confirm(RowsQuestion(m_nSelCount, u"行コピーします。"))) {
        return;
    }
    HandOver(GatherExit::Copy);
}

void frmCmdGatherViewEx::cmdDel_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"削除する仕上げを選択して下さい。");
        return;
    }
    if (!Confirm(RowsQuestion(m_nSelCount, u"行削除します。"))) {
        return;
    }
    HandOver(GatherExit::Delete);
}

void frmCmdGatherViewEx::cmdClear_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"クリアする仕上げを選択して下さい。");
        return;
    }
    if (!Confirm(RowsQuestion(m_nSelCount, u"行クリアします。"))) {
        return;
    }
    const int answer = forms::MsgBox(u"メモ、高さ、係数もクリアしますか？",
                                     forms::vbYesNoCancel | forms::vbQuestion);
    // Tests for the two answers that go on rather than for Cancel, so any other way out of the box
    // also stops the clear before anything is changed.
    if (answer != forms::vbYes && answer != forms::vbNo) {
        return;
    }
    g_nClearMode = answer == forms::vbYes ? 1 : 0;
    ClearCheck();
    HandOver(GatherExit::Clear);
}

void frmCmdGatherViewEx::CmdChange_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"拾いを変更する仕上げを選択して下さい。");
        return;
    }
    if (m_nSelCount > 1) {
        Refuse(u"複数の仕上げ変更することは出来ません。");
        return;
    }
    HandOver(GatherExit::ChangeFinish);
}

void frmCmdGatherViewEx::cmdDrawChk_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"確認表示する仕上げを選択して下さい。");
        return;
    }
    int measured = 0;
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        std::int16_t entry = 0;
        if (EntryRowOf(m_nSelRow[i] + 1, entry) >= 0 && m_nDetailNoAry[entry] > 0) {
            ++measured;
        }
    }
    // One measured row is enough: with three rows ticked and one of them measured, the command
    // goes ahead.
    if (measured == 0) {
        Refuse(u"拾いが未設定の仕上げが選択されています。");
        return;
    }
    HandOver(GatherExit::DrawCheck);
}

void frmCmdGatherViewEx::cmdFormula_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"計算式を配置する仕上げを選択して下さい。");
        return;
    }
    std::int16_t entry = 0;
    if (EntryRowOf(m_nSelRow[0] + 1, entry) < 0 || m_nDetailNoAry[entry] == 0) {
        Refuse(u"拾いが未設定の仕上げが選択されています。");
        return;
    }
    HandOver(GatherExit::FormulaPut);
}

void frmCmdGatherViewEx::cmdClick_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"クリック計測する仕上げを選択して下さい。");
        return;
    }
    // Passes true where the gather and offset buttons pass false. This path neither tests for
    // source rows nor sets g_dWallHeight.
    if (!CheckSelectionForMeasure(true)) {
        return;
    }
    HandOver(GatherExit::ClickMeasure);
}

void frmCmdGatherViewEx::cmdOffsetOK_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Refuse(u"オフセット対象の仕上げを選択して下さい。");
        return;
    }
    // Leaves with the same code as cmdGather_Click but does not set g_dWallHeight, so the value
    // already there stands.
    HandOver(GatherExit::GatherSet);
}

void frmCmdGatherViewEx::cmdClipBoardCopy_Click() {
    // The rows' items are counted over the rows with a tick box only: a header or detail row
    // above a ticked row must not shift which item is copied.
    MasterRecord work = m_RowItems;
    // Only items already made can be chosen; the others read as unchosen.
    for (std::size_t k = 0; k < work.Item.size(); ++k) {
        // std::as_const selects the const access for the test, so an item is opened for writing
        // only when its flag really has to be cleared.
        if (std::as_const(work.Item)[k].bSelect) {
            work.Item[k].bSelect = false;
        }
    }
    bool any = false;
    // Index of the item belonging to the next tick-box row. If grid rows 2 and 4 have tick boxes
    // and rows 1 and 3 do not, row 4 is item 1.
    int rowItem = 0;
    for (int row = 1; row <= vaSpread->MaxRows(); ++row) {
        if (vaSpread->CellKind(GatherCol::Select, row) != forms::SpreadCellKind::CheckBox) {
            continue;
        }
        const std::u16string value = vaSpread->GetValue(GatherCol::Select, row);
        const auto number = runtime::Val(value);
        // An empty cell, text that gives no number and 0 all count as not ticked. The last
        // condition keeps a list with more tick boxes than items from writing past the end.
        if (!value.empty() && number && number.Value() != 0.0 &&
            rowItem < static_cast<int>(work.Item.size())) {
            work.Item[static_cast<std::size_t>(rowItem)].bSelect = true;
            any = true;
        }
        // Advances for unticked rows too; counting ticked ones alone would pair later rows with
        // the wrong items.
        ++rowItem;
    }
    if (!any) {
        Refuse(u"コピーする拾い項目を選択して下さい。");
        return;
    }
    // The count covers the items that have a row, chosen or not: 12 items against 9 tick boxes
    // give 9. Which of them are wanted is told by bSelect.
    work.nCount = static_cast<std::int16_t>(
        std::min<std::size_t>(work.Item.size(), static_cast<std::size_t>(rowItem)));
    mdlMasterIO::AddClipItems(work);
    HandOver(GatherExit::ItemCopy);
}

void frmCmdGatherViewEx::cmdGatherPaste_Click() {
    mdlMasterIO::PasteClipFromClipboard();
    MasterRecord work;
    mdlMasterIO::GetClipItems(work, u"");
    // An empty clip ends the command without a message, before the snapshot call, so the state for
    // undo is not touched.
    if (work.nCount <= 0) {
        return;
    }
    bool done = false;
    // Has to come before PasteItems, so that the undo button has the state from before the paste
    // to go back to.
    ItemPasteSnapshot(1, done);
    {
        // The braces end the step before the list is filled again, so reading the rows back is not
        // part of the recorded action.
        ActionStep step;
        PasteItems(work);
        step.Commit();
    }
    // The grid is hidden while it is refilled, which spares a repaint for each row written.
    vaSpread->setVisible(false);
    SetGatherList(0, true, false);
    vaSpread->setVisible(true);
}

// ---- Buttons that act inside the window ----

void frmCmdGatherViewEx::cmdSelect_Click(int index) {
    for (int row = 1; row <= vaSpread->MaxRows(); ++row) {
        // Rows without a tick box, and tick boxes whose value is empty, are left alone, so neither
        // button gives a value to a row that had none.
        if (vaSpread->CellKind(GatherCol::Select, row) == forms::SpreadCellKind::CheckBox &&
            !vaSpread->GetValue(GatherCol::Select, row).empty()) {
            vaSpread->SetValue(GatherCol::Select, row, index);
        }
    }
}

void frmCmdGatherViewEx::cmdRLMReload_Click() {
    forms::SetMousePointer(11);
    // The catalogue is read before the list is rebuilt, since the other order would fill the rows
    // from the old one. The pointer changed above is put back by the call at the end.
    mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder);
    vaSpread->setVisible(false);
    SetGatherList(0, true, false);
    vaSpread->setVisible(true);
    forms::SetMousePointer(0);
}

void frmCmdGatherViewEx::cmdEnvSetting_Click() {
    // The drawing's own settings; the list is not refilled.
    frmCmdEnvSet::Open(false);
}

void frmCmdGatherViewEx::cmdGatherUndo_Click() {
    forms::SetMousePointer(11);
    bool done = false;
    {
        ActionStep step;
        // Runs inside a step of its own, so that what it writes to the drawing is recorded as one
        // action. done reports whether anything was restored; the commit takes place either way,
        // but the list is refilled only when it is true.
        ItemPasteSnapshot(0, done);
        step.Commit();
    }
    if (done) {
        vaSpread->setVisible(false);
        SetGatherList(0, true, false);
        vaSpread->setVisible(true);
    }
    forms::SetMousePointer(0);
}
