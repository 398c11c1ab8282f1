// The main window's menus and tool buttons and what each of them starts.
#include "shell/frmMain.h"

#include "framework/mdlGeneral.h"

#include "document/VelmoraDocumentControl.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "files/DrawingFileBinding.h"
#include "files/clsCmdFileSave.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/FormTimer.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// What a menu item or tool button does besides starting its commands.
enum class Special {
    // Run only applies the steps and starts the listed commands.
    None,
    // The table lists no command for it, because Run picks one from the drawing mode at the time
    // of the click.
    Fittings,       // AddFits in plan mode, AddFitsElev in elevation mode
    RoomView,       // then hide the tool box
    CrossKey,       // show or hide the cross-key window
    Environment,    // the environment dialog
    OpenFromFile,   // new drawing from an outside file
    // Run branches off to it before the cancel step, since OpenBlankDrawing cancels the commands
    // itself.
    OpenBlank,      // new blank drawing
    SnapSetting,    // the snap settings dialog
    Exit,           // close the main window
    // Handled by Run ahead of all steps, so step bits on such an item have no effect.
    ToolBox,        // show or hide the auxiliary-line tool box
    PointInputTest, // the developer tools' point-input test
    Nothing,        // the mode display button
};

// Handler steps.
constexpr int G = 1; // gate: nothing while a print job runs
// The steps are single bits joined with |, so G | N | C is 7 and G | C | F is 13. The order in
// which they are written means nothing: Run applies them in its own fixed order.
constexpr int N = 2; // name check
constexpr int C = 4; // cancel the running commands
constexpr int F = 8; // focus the drawing view afterwards

// Tool buttons: index of a control array member (-1 none), hidden at first, disabled.
struct ButtonDef {
    // Must be unique in the table even for array members, because the button is registered under
    // this name without its index.
    const char* Name;
    // Goes only into the object name of the widget, not into the name used for lookup.
    int Index;
    const char16_t* Caption;
    // Null when the button has no tool tip.
    const char16_t* ToolTip;
    // The state until a drawing mode is applied. The rows marked here are the five buttons that
    // ShowToolButtonsForMode shows in elevation mode only.
    bool Hidden;
    int Steps;
    // Started one after the other in this order; empty when the Special action does all the work.
    std::initializer_list<CommandId> Ids;
    Special Action;
    int Width; // from the form, in twips
};

// Tool buttons in the order of the form.
const ButtonDef kButtons[] = {
    {"cmdFileSaveAs",
     -1,
     u"図面保存",
     u"図面の上書き保存",
     false,
     G | N | C,
     {CommandId::FileSave},
     Special::None,
     600},
    {"cmdDepth",
     -1,
     u"奥行設定",
     u"壁に対する奥行きを設定します",
     true,
     G | C | F,
     {CommandId::AddDepth},
     Special::None,
     600},
    {"cmdFit", -1, u"全表示", u"図面全体を表示します", false, G | F, {CommandId::ZoomFit}, Special::None, 600},
    {"cmdZoomOut", 1, u"縮小", u"図面表示を縮小します", false, G | F, {CommandId::ZoomOut}, Special::None, 600},
    {"cmdZoomIn", 0, u"拡大", u"領域を指定して拡大します", false, G | F, {CommandId::ZoomIn}, Special::None, 600},
    {"cmdSync",
     -1,
     u"同時計測",
     u"面積拾いと同時に奥行き等を計測します",
     false,
     G | C | F,
     {CommandId::SynchroInspect},
     Special::None,
     620},
    {"cmdMoveKey",
     -1,
     u"＋",
     u"ﾏｳｽで図面上を移動できる十字キーを表示・非表示のスイッチ",
     false,
     0,
     {},
     Special::CrossKey,
     500},
    {"cmdRedo",
     -1,
     u"REDO",
     u"元に戻した処理を元通りにします",
     false,
     G | F,
     {CommandId::Redo},
     Special::None,
     600},
    {"cmdUndo",
     3,
     u"UNDO",
     u"前のコマンドの処理を元に戻します",
     false,
     G | F,
     {CommandId::Undo},
     Special::None,
     600},
    {"cmdModeViewer", -1, u"平面", nullptr, false, 0, {}, Special::Nothing, 600},
    {"cmdFitInfo",
     -1,
     u"建具情報",
     u"建具の情報を変更します",
     true,
     G | C | F,
     {CommandId::AddFitsData},
     Special::None,
     600},
    {"cmdFitMove",
     -1,
     u"建具移動",
     u"配置されている建具を移動します",
     true,
     G | C | F,
     {CommandId::AddFitsMove},
     Special::None,
     600},
    {"cmdDelFits",
     -1,
     u"建具削除",
     u"配置されている建具を削除します",
     false,
     G | C | F,
     {CommandId::DelFits},
     Special::None,
     600},
    {"cmdFitCopy",
     -1,
     u"建具コピー",
     u"配置されている建具をコピーします",
     true,
     G | C | F,
     {CommandId::AddFitsCopy},
     Special::None,
     600},
    {"cmdDepthDel", -1, u"奥行削除", u"奥行削除", true, G | C, {CommandId::DelDepth}, Special::None, 600},
    {"cmdRoomView",
     -1,
     u"拾い一覧",
     u"領域に設定されている拾いの一覧を表示します",
     false,
     G | C | F,
     {CommandId::GatherViewEx},
     Special::RoomView,
     600},
    {"cmdChg",
     -1,
     u"拾い変更",
     u"既に領域に設定されている部材の拾いを変更します",
     false,
     G | C | F,
     {CommandId::ChangeGather},
     Special::None,
     600},
    {"cmdDel",
     2,
     u"部屋削除",
     u"指定した領域を削除します",
     false,
     G | C | F,
     {CommandId::DeleteRoom},
     Special::None,
     600},
    {"cmdFittings2",
     -1,
     u"建具複壁",
     u"二つの壁にまたがっている場合の建具を配置します",
     false,
     G | C | F,
     {CommandId::AddFits2},
     Special::None,
     615},
    {"cmdSetEnv",
     -1,
     u"環境設定",
     u"図面の環境設定を行います",
     false,
     G | F,
     {},
     Special::Environment,
     600},
    {"cmdScaleComp",
     -1,
     u"縮尺補正",
     u"読み込んだ図面の縮尺補正",
     false,
     G | C | F,
     {CommandId::ScaleCom},
     Special::None,
     600},
    {"cmdFittings",
     -1,
     u"建具",
     u"壁の部材を配置した部分に建具を配置します",
     false,
     G | C | F,
     {},
     Special::Fittings,
     600},
    {"cmdPlusMinus",
     -1,
     u"部屋増減",
     u"指定した領域の面積の増減を行います",
     false,
     G | C | F,
     {CommandId::PlusMinus},
     Special::None,
     600},
    {"cmdGather",
     -1,
     u"拾い設定",
     u"領域に対して部材の拾いを設定します",
     false,
     G | C | F,
     {CommandId::GatherMsr},
     Special::None,
     600},
    {"cmdCoarseData",
     -1,
     u"雑領域 定義",
     u"雑領域を指定します",
     false,
     G | C | F,
     {CommandId::RoomDataCoarse},
     Special::None,
     800},
    {"cmdRoomDataOut",
     -1,
     u"外部領域定義",
     u"外部の領域を指定します",
     false,
     G | C | F,
     {CommandId::RoomDataSetOut},
     Special::None,
     800},
    {"cmdRoomDataIn",
     -1,
     u"内部部屋定義",
     u"部屋の領域を指定します",
     false,
     G | C | F,
     {CommandId::RoomDataSet},
     Special::None,
     800},
    {"cmdBaseData",
     -1,
     u"基本情報",
     u"図面の基本情報の設定",
     false,
     G | C | F,
     {CommandId::BaseDataSet},
     Special::None,
     600},
    // Only index 4 of the array exists: it redoes, far to the right of every other button.
    {"cmdToolMenu", 4, u"REDO", nullptr, false, G, {CommandId::Redo}, Special::None, 600},
};

// The last three members have defaults, so an ordinary row ends after its commands.
struct ItemDef {
    const char* Name;
    const char16_t* Caption;
    int Steps;
    std::initializer_list<CommandId> Ids;
    Special Action = Special::None;
    // A hidden item is still created and registered, so MenuItem finds it.
    bool Hidden = false;
    bool Disabled = false;
};

// A menu whose one item carries the menu's own name becomes a plain entry of the menu bar without
// a submenu.
struct MenuDef {
    const char* Name;
    const char16_t* Caption;
    std::initializer_list<ItemDef> Items;
    bool Hidden = false;
};

// The order of the rows is the order on the screen, except that the items for a new drawing go
// into the submenu for new files. Item names must be unique across all menus, because they share
// one lookup table.
const MenuDef kMenus[] = {
    {"mnuFile",
     u"ﾌｧｲﾙ(&F)",
     {
         {"mnuFileOpenNew", u"ファイル指定(&F)", G | N | C, {}, Special::OpenFromFile},
         {"mnuFileOpenEmpty", u"白紙画面(&W)", G | N, {}, Special::OpenBlank},
         {"mnuFileOpenQDX", u"開く(&O)", G | N | C, {CommandId::FileOpenQDX}},
         {"mnuFileSaveNew", u"名前をつけて保存(&S)...", G, {CommandId::FileSaveNew}},
         {"mnuFileSaveAs", u"図面保存(&A)...", G | N | C, {CommandId::FileSave}},
         {"mnuWorkFolder", u"システム環境設定(&W)...", G, {CommandId::EnvSet}},
         {"mnuDataOut", u"外部出力(&O)", G | C, {CommandId::Dxfout}},
         {"mnuFilePrint", u"印刷(&P)", G | C, {CommandId::PrintOut}},
         {"mnuFileDel", u"ファイル削除(&D)", G | C, {CommandId::FileDel}},
         {"mnuFileAutoSave", u"自動保存設定(&Ａ)", G | C, {CommandId::FileAutoSave}},
         {"mnuFileSnapSetting", u"スナップ設定(&S)", 0, {}, Special::SnapSetting},
         {"mnuRefOption", u"参照計測設定(&R)", 0, {CommandId::RefOption}},
         {"mnuFileExit", u"終了(&X)", G, {}, Special::Exit},
     }},
    {"mnuInitial",
     u"初期設定(&S)",
     {
         {"mnuBaseDataSet", u"基本情報(&I)", G | C, {CommandId::BaseDataSet}},
         {"mnuScaleComp", u"縮尺補正(&S)", G | C, {CommandId::ScaleCom}},
     }},
    {"mnuRoom",
     u"部屋定義(&T)",
     {
         {"mnuRoomDataSet", u"内部部屋定義(&I)", G | C, {CommandId::RoomDataSet}},
         {"mnuRoomDataOut", u"外部領域定義(&O)", G | C, {CommandId::RoomDataSetOut}},
         {"mnuRoomDataCoarse", u"雑領域定義(&C)", G | C, {CommandId::RoomDataCoarse}},
         {"mnuPlusMinus", u"部屋増減(&P)", G | C, {CommandId::PlusMinus}},
         {"mnuRoomDataEdit", u"部屋定義情報修正(&R)", G | C, {CommandId::RoomDataEdit}},
         {"mnuRoomNoBatchEdit", u"部屋No一括編集(&N)", G, {CommandId::RoomNoBatchEdit}},
         {"mnuRoomDel", u"部屋削除(&D)", G | C, {CommandId::DeleteRoom}},
         {"mnuRoomCopy", u"部屋コピー", G | C, {CommandId::CopyRoom}},
         {"mnuRoomCopyPaste", u"部屋貼り付け", G | C, {CommandId::CopyRoomPaste}},
         {"mnuRoomMove", u"部屋移動", G | C, {CommandId::MoveRoom}},
         {"mnuRoomRotate", u"部屋回転", G | C, {CommandId::MoveRoomGrab}},
     }},
    {"mnuGatherMain",
     u"拾い(&S)",
     {
         {"mnuMaster", u"マスター設定(&M)", G, {CommandId::Master}},
         {"mnuSetGather", u"拾い設定(&S)", G | C, {CommandId::GatherMsr}},
         {"mnuGatherChg", u"拾い変更(&C)", G | C, {CommandId::ChangeGather}},
         {"mnuRoomViewer", u"拾い一覧(&V)", G | C, {CommandId::GatherViewEx}, Special::RoomView},
         // The per-room list of the measured details: estimators still check and delete rows
         // there, so it stands beside the newer list rather than in the hidden menu.
         {"mnuGatherViewOld", u"拾い一覧(旧)(&O)", G | C, {CommandId::GatherView}},
         {"mnuSync", u"同時計測(&D)", G | C, {CommandId::SynchroInspect}},
         {"mnuCopySync", u"柱・梁型コピー(&H)", G | C, {CommandId::CopySync}},
         {"mnuAddFormula", u"計算式追加(&A)", G | C, {CommandId::AddFormula}, Special::None, true},
         {"mnuFormulaHide", u"計算式非表示(&H)", G | C, {CommandId::FormulaHide}},
         {"mnuFormulaShow", u"計算式全表示(&K)", G | C, {CommandId::FormulaShow}},
         {"mnuHatchEdit", u"ハッチング編集(&E)", G | C, {CommandId::HatchEdit}},
     }},
    {"mnuFits",
     u"建具(&F)",
     {
         {"mnuAddFits", u"建具配置(&A)", G | C, {CommandId::AddFits}},
         {"mnuAddFits2", u"建具複壁配置(&C)", G | C, {CommandId::AddFits2}},
         {"mnuDelFits", u"建具削除(&D)", G | C, {CommandId::DelFits}},
     }},
    {"mnuEdit",
     u"編集(&E)",
     {
         {"mnuLarge", u"拡大(&B)", G, {CommandId::ZoomIn}},
         {"mnuSmall", u"縮小(&S)", G, {CommandId::ZoomOut}},
         {"mnuZoomfit", u"全表示(&A)", G, {CommandId::ZoomFit}},
         {"mnuDimChg", u"注記文字修正(&E)", G | C, {CommandId::StringChg}, Special::None, true},
         {"mnuExpNotes", u"凡例配置(&N)", G | C, {CommandId::ExpNotes}, Special::None, false, true},
         {"mnuStringPut", u"コメント配置(&P)", G | C, {CommandId::StringPut}},
         {"mnuStringEdit", u"コメント編集(&E)", G | C, {CommandId::StringEdit}},
         {"mnuStringDel", u"コメント削除(&D)", G | C, {CommandId::StringDel}},
         {"mnuDrawRotate", u"下図回転(&D)", G | C, {CommandId::DrawRotate}},
         {"mnuDrawRotateReset", u"下図回転解除(&R)", G | C, {CommandId::DrawRotateReset}, Special::None, false, true},
     }},
    {"mnuSupportLine",
     u"補助線(&U)",
     {
         {"mnuBaseLine", u"通り芯作成(&B)", G | C, {CommandId::BlMakeNew}},
         {"mnuBl2PLine", u"2点間補助線(&P)", G | C, {CommandId::BlMake2pLine}},
         {"mnuBlParaLine", u"平行補助線(&L)", G | C, {CommandId::BlMakeParaLine}},
         {"mnuBlRadiusArc", u"半径円弧補助線(&R)", G | C, {CommandId::BlMakeRadiArc}},
         {"mnuBlLengthArc", u"距離円弧補助線(&D)", G | C, {CommandId::BlMakeDistArc}},
         {"mnuBlPiller", u"柱型作成(&I)", G | C, {CommandId::BlMakePiller}},
         {"mnuBlPillerMove", u"柱型移動(&M)", G | C, {CommandId::BlMovePiller}},
         {"mnuBlDelete", u"補助線削除(&E)", G | C, {CommandId::BlDelete}},
         {"mnuBlRect", u"長方形", G | C, {CommandId::BlRect}, Special::None, true},
         {"mnuBlCircle", u"円", G | C, {CommandId::BlCircle}, Special::None, true},
         {"mnuBlOffset", u"オフセット", G | C, {CommandId::BlOffset}, Special::None, true},
         {"mnuBlTrim", u"トリム", G | C, {CommandId::BlTrim}, Special::None, true},
         {"mnuBlExtend", u"延長", G | C, {CommandId::BlExtend}, Special::None, true},
         {"mnuBlCopy", u"複写", G | C, {CommandId::BlCopy}, Special::None, true},
         {"mnuBlMove", u"移動", G | C, {CommandId::BlMove}, Special::None, true},
         {"mnuBlRotate", u"回転", G | C, {CommandId::BlRotate}, Special::None, true},
         {"mnuBlToolBox", u"補助線ツールボックス(&T)", 0, {}, Special::ToolBox},
     }},
    // A top-level item without submenu (the menu's own name is the item's).
    {"mnuRelPointSnap",
     u"相対点スナップ(&A)",
     {{"mnuRelPointSnap", u"相対点スナップ(&A)", G, {CommandId::RelPoint}}}},
    {"mnuDebugMain",
     u"Debug(&D)",
     {
         {"mnuDebug", u"要素解析", G, {CommandId::Debug}},
         {"mnuDebug2", u"点列制限確認", 0, {}, Special::PointInputTest},
     },
     true},
};

// A command button of the tool bar. A caption too wide for the button is shown on two
// lines, broken at its blank or else in the middle, so that the halves read as words.
class ToolBarButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Picks the text to draw for the button's present width, so it must be asked for at each
    // painting. When too wide, "雑領域 定義" breaks at its blank into "雑領域" and "定義", and the blank is
    // dropped; "外部領域定義" has six characters and breaks after (6 + 1) / 2 = 3 of them. With an odd
    // count the first line gets the extra character: five give 3 and 2.
    QString Lines() const {
        const QString caption = text();
        // A single character cannot be split, so it stays on one line however narrow the button
        // is.
        if (fontMetrics().horizontalAdvance(caption) <= width() - 4 || caption.size() < 2) {
            return caption;
        }
        const qsizetype blank = caption.indexOf(QLatin1Char(' '));
        // A blank at the very start would leave the first line empty, so such a caption is halved
        // instead.
        if (blank > 0) {
            return caption.left(blank) + QLatin1Char('\n') + caption.mid(blank + 1);
        }
        const qsizetype half = (caption.size() + 1) / 2;
        return caption.left(half) + QLatin1Char('\n') + caption.mid(half);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the button itself; with the text left in, the caption would appear
        // twice, once unbroken under the broken one.
        option.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        // The caption is painted by hand, so the grey of a disabled button has to be chosen here
        // as well.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter, Lines());
    }
};

// Starts a command as the handlers do: not nested.
void Start(CommandId id) {
    mdlCmdManager::StartCommand(id, false);
}

} // namespace

// ---- Entries ----

struct frmMain::Entry {
    // The bits G, N, C and F of the table row.
    int Steps = 0;
    // A copy of the row's command list, owned by the entry.
    std::vector<CommandId> Ids;
    Special Action = Special::None;
};

// Hooks through which the main window reaches the other windows without including them. The object
// is made at the first call and shared by all callers; a hook may be empty, so each is tested
// before it is called.
frmMain::Peers& frmMain::Windows() {
    static Peers peers;
    return peers;
}

// Null when there is no main window, since the cast passes null on. The callbacks set in the
// constructor rely on that and test the result.
frmMain* frmMain::Instance() {
    // The one implementation of the main window.
    return static_cast<frmMain*>(MainWindow::Instance());
}

// The order matters: BuildToolButtons makes the tool bar widget that the layout below takes in,
// and the layout of the buttons at the end needs them all to exist. The sinks are set once the
// view is there too.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), m_timer1(std::make_unique<forms::FormTimer>()),
      m_tmAutoBackup(std::make_unique<forms::FormTimer>()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tolvane"));
    setStyleSheet(QStringLiteral("frmMain { background-color: #808080; }"));
    forms::SetTwipsSize(*this, 15240, 10710);

    BuildMenus();
    BuildToolButtons();
    BuildStatusBar();

    // The tool bar on top, the view form below it over the rest of the client area.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MDIClient"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar was built as a child of the window; it moves into the client widget so that the
    // layout can place it above the view.
    m_picture1->setParent(client);
    layout->addWidget(m_picture1);
    m_view = new frmCADView(&MakeViewDocument, client);
    // The stretch of 1 gives the view all the height that the bar, fixed in height, does not take.
    layout->addWidget(m_view, 1);
    setCentralWidget(client);

    m_timer1->SetOnTimer([this] { Timer1_Timer(); });
    m_timer1->SetInterval(1000);
    // Only the handler is set here; unlike the timer above, this one gets no interval in the
    // constructor.
    m_tmAutoBackup->SetOnTimer([this] { tmAutoBackup_Timer(); });

    // The settings application tells the window which buttons the drawing's mode shows.
    mdlCommon::SetMainWindowSettingsSink([](const DrawingSettingsPlan& plan) {
        // The window is looked up at each call instead of being captured, and a plan that arrives
        // without a window is dropped.
        if (frmMain* window = Instance()) {
            window->ApplySettingsPlan(plan.DrawingMode, plan.LegendEnabled);
        }
    });
    // The layer-table writers read the status-bar switches.
    mdlDevelopTools::SetViewToggleSource([] {
        // Without a window the switches keep the defaults of the structure.
        mdlDevelopTools::ViewToggles toggles;
        if (frmMain* window = Instance()) {
            toggles.SktLine = window->IsSktLineVisible();
            toggles.RoomLine = window->IsRoomLineVisible();
            toggles.BaseLine = window->IsBaseLineVisible();
            toggles.SupLine = window->IsSupLineVisible();
            toggles.OffsetLine = window->IsOffsetLineVisible();
            toggles.RoomName = window->IsRoomNameVisible();
        }
        return toggles;
    });
    // Mode 0 is the plan, 1 the elevation. The window starts in plan mode, matching the hidden
    // marks in the button table.
    std::int16_t plan = 0;
    mdlCommon::LayoutToolButtons(plan);
}

// The sinks live outside the window, so they are emptied here; otherwise they could still be
// called while the window is going away.
frmMain::~frmMain() {
    mdlCommon::SetMainWindowSettingsSink({});
    mdlDevelopTools::SetViewToggleSource({});
    mdlGeneral::SetCursorPositionSink({});
}

// Turns each table row into an action whose trigger calls Run with that row's steps and commands.
// Actions are registered by name for MenuItem, menus for Menu. An entry without submenu is
// registered as an item only, so Menu gives null for its name.
void frmMain::BuildMenus() {
    for (const MenuDef& menuDef : kMenus) {
        const QString menuName = QString::fromLatin1(menuDef.Name);
        const bool single = menuDef.Items.size() == 1 &&
                            QString::fromLatin1(menuDef.Items.begin()->Name) == menuName;
        QMenu* menu = nullptr;
        // Stays null in all menus but the file menu, which keeps the test for the new-drawing
        // items below from acting elsewhere.
        QMenu* fileNew = nullptr;
        if (!single) {
            menu = menuBar()->addMenu(QString::fromStdU16String(menuDef.Caption));
            menu->setObjectName(menuName);
            // A menu's place in the bar is shown or hidden through its action; making the QMenu
            // itself visible would pop it up.
            menu->menuAction()->setVisible(!menuDef.Hidden);
            m_menus[menuName] = menu;
            if (menuName == QLatin1String("mnuFile")) {
                // Added before the items of the table, so the submenu stands at the top of the
                // file menu.
                fileNew = menu->addMenu(QStringLiteral("新規作成(&N)"));
                fileNew->setObjectName(QStringLiteral("mnuFileNew"));
                m_menus[fileNew->objectName()] = fileNew;
            }
        }
        for (const ItemDef& item : menuDef.Items) {
            const QString name = QString::fromLatin1(item.Name);
            const QString caption = QString::fromStdU16String(item.Caption);
            QAction* action = nullptr;
            if (single) {
                action = menuBar()->addAction(caption);
            } else if (fileNew != nullptr && (item.Action == Special::OpenFromFile ||
                                              item.Action == Special::OpenBlank)) {
                action = fileNew->addAction(caption);
            } else {
                // These four items each begin a new section of the file menu.
                if (name == QLatin1String("mnuFileSaveNew") ||
                    name == QLatin1String("mnuWorkFolder") ||
                    name == QLatin1String("mnuFileSnapSetting") ||
                    name == QLatin1String("mnuFileExit")) {
                    menu->addSeparator();
                }
                action = menu->addAction(caption);
            }
            action->setObjectName(name);
            action->setVisible(!item.Hidden);
            action->setEnabled(!item.Disabled);
            if (item.Action == Special::ToolBox) {
                // The toolkit flips the mark before it sends the trigger, and ToggleToolBox
                // depends on that order.
                action->setCheckable(true);
            }
            Entry entry{item.Steps, std::vector<CommandId>(item.Ids), item.Action};
            // The entry is captured by value: the loop variable is gone by the time the user
            // clicks.
            connect(action, &QAction::triggered, this, [this, entry] { Run(entry); });
            m_items[name] = action;
            // Keeps the order of the table for MenuItemNames, separate from the lookup by name.
            m_itemOrder.push_back(name);
        }
    }
}

// Builds the buttons as children of the bar with fixed places instead of a layout. Most start at
// the left edge and get their real place from the tool button layout that the constructor asks for
// afterwards.
void frmMain::BuildToolButtons() {
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setFixedHeight(forms::PixelsFromTwips(555));
    m_picture1->setAutoFillBackground(true);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    // A size in pixels does not follow the screen's font scaling.
    font.setPixelSize(11);
    for (const ButtonDef& def : kButtons) {
        const QString name = QString::fromLatin1(def.Name);
        auto* button = new ToolBarButton(QString::fromStdU16String(def.Caption), m_picture1);
        button->setObjectName(def.Index >= 0 ? forms::IndexedName(name, def.Index) : name);
        button->setFont(font);
        // A click must not take the keyboard focus from the drawing, where the running command
        // receives typed input.
        button->setFocusPolicy(Qt::NoFocus);
        if (def.ToolTip != nullptr) {
            button->setToolTip(QString::fromStdU16String(def.ToolTip));
        }
        button->setVisible(!def.Hidden);
        if (def.Action == Special::Nothing) {
            // This button only displays the mode: being disabled it sends no clicks, and
            // ShowToolButtonsForMode changes its caption.
            button->setEnabled(false);
            button->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
        }
        Entry entry{def.Steps, std::vector<CommandId>(def.Ids), def.Action};
        connect(button, &QPushButton::clicked, this, [this, entry] { Run(entry); });
        // Must come before SetButtonGeometry, which finds the button through this table and does
        // nothing for an unknown name.
        m_buttons[name] = button;
        m_buttonOrder.push_back(name);
        int left = 0;
        if (name == QLatin1String("cmdModeViewer")) {
            // In a window 15240 twips wide the mode display ends at 14520 + 600 = 15120, close to
            // the right edge.
            left = 14520;
        } else if (name == QLatin1String("cmdToolMenu")) {
            left = 21600;
        }
        SetButtonGeometry(name, left, def.Width);
    }
}

// Gives null for an unknown name, as Menu and ToolButton do.
QAction* frmMain::MenuItem(const QString& name) const {
    auto it = m_items.find(name);
    return it != m_items.end() ? it->second : nullptr;
}

QMenu* frmMain::Menu(const QString& name) const {
    auto it = m_menus.find(name);
    return it != m_menus.end() ? it->second : nullptr;
}

// Expects the name without an index: "cmdUndo", although the object name of that button also
// carries its index 3.
QPushButton* frmMain::ToolButton(const QString& name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() ? it->second : nullptr;
}

// Returns the twips last set, not a value read back from the widget; 0 for an unknown button.
int frmMain::ButtonLeft(const QString& name) const {
    auto it = m_geometry.find(name);
    return it != m_geometry.end() ? it->second.first : 0;
}

int frmMain::ButtonWidth(const QString& name) const {
    auto it = m_geometry.find(name);
    return it != m_geometry.end() ? it->second.second : 0;
}

// Keeps the twips beside the widget, whose own geometry is in whole pixels, so that positions read
// back and used again do not gather rounding errors. Top and height are the same for all buttons.
void frmMain::SetButtonGeometry(const QString& name, int left, int width) {
    QPushButton* button = ToolButton(name);
    if (button == nullptr) {
        return;
    }
    m_geometry[name] = {left, width};
    forms::SetTwipsGeometry(*button, left, 0, width, 495);
}

std::vector<QString> frmMain::MenuItemNames() const {
    return m_itemOrder;
}

std::vector<QString> frmMain::ToolButtonNames() const {
    return m_buttonOrder;
}

// The mark of the menu item is the only record here of whether the tool box is shown.
bool frmMain::ToolBoxChecked() const {
    QAction* item = MenuItem(QStringLiteral("mnuBlToolBox"));
    return item != nullptr && item->isChecked();
}

void frmMain::SetToolBoxChecked(bool checked) {
    if (QAction* item = MenuItem(QStringLiteral("mnuBlToolBox"))) {
        // Setting the mark from code does not send the trigger signal, so Run is not entered and
        // the tool box itself is neither shown nor hidden.
        item->setChecked(checked);
    }
}

// ---- Handlers ----

void frmMain::Run(const Entry& entry) {
    m_fitWhileSettling = false; // the user acts: the view is the user's from now on
    // The tool box item works also while a print job runs.
    if (entry.Action == Special::ToolBox) {
        ToggleToolBox();
        return;
    }
    // Entries without the G bit, such as the snap settings, pass even during a print job.
    if ((entry.Steps & G) != 0 && !mdlCommon::IsNotPrinting()) {
        return;
    }
    // Saving a drawing without a name would write its takeoff output beside the program and
    // no drawing at all: say so before anything runs.
    if (entry.Ids.size() == 1 && entry.Ids.back() == CommandId::FileSave &&
        mdlGlobal::g_sDrawingName.empty()) {
        drawingfile::ShowUnnamedNotSaved();
        return;
    }
    // Asked before anything is cancelled: if the user backs out here, the running commands go on.
    if ((entry.Steps & N) != 0 && !mdlCommon::ConfirmCloseUnnamedDrawing()) {
        return;
    }
    // Leaves ahead of the cancel step because the user can still refuse in the save question; the
    // running commands then stay as they are.
    if (entry.Action == Special::OpenBlank) {
        OpenBlankDrawing();
        return;
    }
    if ((entry.Steps & C) != 0) {
        // Must precede the start of the new command, which would otherwise be cancelled along with
        // the old ones.
        mdlCmdManager::CancelAllCommands();
    }
    // Cases that return skip both the command list and the focus step; those that break go on to
    // them. A new case has to choose between the two.
    switch (entry.Action) {
    case Special::OpenFromFile:
        OpenFromFile();
        return;
    case Special::CrossKey:
        ToggleCrossKey();
        return;
    case Special::Environment:
        ShowEnvironmentDialog();
        // Goes on so that the F step gives the focus back to the drawing after the dialog; the
        // command list of this button is empty.
        break;
    case Special::SnapSetting:
        if (Windows().ShowSnapSettingDialog) {
            Windows().ShowSnapSettingDialog();
        }
        return;
    case Special::Exit:
        // Goes through the window's normal closing, so a close handler can still refuse.
        close();
        return;
    case Special::PointInputTest:
        if (Windows().RunPointInputTest) {
            Windows().RunPointInputTest();
        }
        return;
    case Special::Fittings:
        // Mode 0 is the plan; every other value counts as elevation.
        Start(mdlCommon::GetDrawingMode() == 0 ? CommandId::AddFits : CommandId::AddFitsElev);
        break;
    case Special::Nothing:
        return;
    default:
        break;
    }
    for (CommandId id : entry.Ids) {
        Start(id);
    }
    // Done after the list command has been started, and only when the tool box is marked as shown.
    if (entry.Action == Special::RoomView && ToolBoxChecked()) {
        if (Windows().ShowToolBox) {
            // The hook has to be called here, because clearing the mark below does not run
            // ToggleToolBox.
            Windows().ShowToolBox(false);
        }
        SetToolBoxChecked(false);
    }
    // Comes last, so that windows opened by the commands do not keep the focus afterwards.
    if ((entry.Steps & F) != 0) {
        FocusDrawingView();
    }
}

// Runs the steps of a new drawing in a row: choose the file, set the base information, then
// correct the scale if asked for. SendMessage can set the result to 0 while the first command
// runs, which ends the sequence.
void frmMain::OpenFromFile() {
    // Set before the start, so a 0 left by an earlier run does not stop this one; silence counts
    // as success.
    m_nMessage = 1;
    Start(CommandId::FileOpenNEW);
    if (m_nMessage == 0) {
        return;
    }
    Start(CommandId::BaseDataSet);
    // Read only after the base information step. The flag is cleared once used, so the next new
    // drawing does not start the correction again by itself.
    if (mdlGlobal::g_bNewNeedScaleCorrection) {
        Start(CommandId::ScaleCom);
        mdlGlobal::g_bNewNeedScaleCorrection = false;
    }
}

// Nothing is changed before the save question is answered. After it the old drawing's lock,
// content, name and file binding are given up, then the defaults are loaded and the blank sheet is
// set up, and at the end the user enters the base information.
void frmMain::OpenBlankDrawing() {
    // ｷｬﾝｾﾙ, and a save the user asked for that did not happen, keep the drawing.
    if (!drawingfile::OfferSaveOfCurrentDrawing(false)) {
        return;
    }
    // Releases the lock while the old drawing's name is still known; without a lock there is
    // nothing to release.
    if (mdlDevelopTools::g_bFileLocked) {
        mdlDevelopTools::UnlockDrawingFile();
    }
    forms::DoEvents();
    CVelmoraCtrl& control = m_view->VelmoraControl();
    control.Clear();
    // With an empty name Run refuses the save command until the drawing has been named.
    mdlGlobal::g_sDrawingName.clear();
    // No page image of an earlier import is in this drawing for the base information to take
    // back.
    mdlGlobal::g_nImportImageElmNo = 0;
    // The blank drawing belongs to the data folder, as a new drawing from a file does.
    drawingfile::UnbindDrawingFile();
    // Follows the unbinding of the old file, so the data folder is what remains set.
    mdlGlobal::g_sDrawingFolder = mdlGlobal::g_sDataFolder;
    // The data folder's catalogue, else the program folder's.
    mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder);
    setWindowTitle(QStringLiteral("Tolvane"));
    mdlCommon::LoadPartMarkFiles();
    mdlCmdManager::CancelAllCommands();
    mdlCommon::LoadDrawingDefaults(m_view->Document());
    // Set after the defaults are loaded, so the scale is 100 whatever they contain. The drawing
    // area below uses the same factor: 400 by 280 becomes 40000 by 28000. Change the two together.
    control.SetUserAreaDouble(DrawingSettingsArea::Scale.Position, 100.0);
    control.SetDrawArea(0.0, 0.0, 400.0 * 100.0, 280.0 * 100.0, 0.01);
    PanelReset();
    mdlDevelopTools::CreateLayerTable();
    // The blank drawing is not rotated: it can be rotated, and there is nothing to reset.
    mdlCommon::SetRotationMenus(false);
    // Comes last because the command works on the new drawing, which needs its scale, area and
    // layers by then.
    Start(CommandId::BaseDataSet);
}

void frmMain::ToggleToolBox() {
    // The item's mark has been flipped by the toolkit already: it is the new state.
    const bool show = ToolBoxChecked();
    if (Windows().ShowToolBox) {
        Windows().ShowToolBox(show);
    }
}

void frmMain::ToggleCrossKey() {
    // The state is a global and not a menu mark, so other code can change it too. It flips even
    // when no hook is set.
    if (mdlGlobal::g_bCrossKeyShown) {
        if (Windows().ShowCrossKey) {
            Windows().ShowCrossKey(false);
        }
        mdlGlobal::g_bCrossKeyShown = false;
    } else {
        if (Windows().ShowCrossKey) {
            Windows().ShowCrossKey(true);
        }
        mdlGlobal::g_bCrossKeyShown = true;
    }
}

void frmMain::ShowEnvironmentDialog() {
    // Shows the arrow while the dialog hook runs, whatever pointer a command had set, and goes
    // back to the default once the hook returns.
    forms::SetMousePointer(forms::vbArrow);
    if (Windows().ShowEnvironmentDialog) {
        Windows().ShowEnvironmentDialog();
    }
    forms::SetMousePointer(forms::vbDefault);
}

// Only stores the value; OpenFromFile reads it after its first command. A message sent after that
// command has returned comes too late for it.
bool frmMain::SendMessage(std::int16_t nMsg) {
    m_nMessage = nMsg;
    return true;
}

void frmMain::FocusDrawingView() {
    // Does nothing as long as the view has not been made.
    if (m_view != nullptr) {
        m_view->FocusControl();
    }
}

void frmMain::ApplySettingsPlan(std::int16_t mode, bool legendEnabled) {
    ShowToolButtonsForMode(mode);
    // Used without a null test, so the item must stay in the menu table under this name. It starts
    // disabled there and waits for this call.
    MenuItem(QStringLiteral("mnuExpNotes"))->setEnabled(legendEnabled);
}

// Switches the bar between plan and elevation: first the visibility, then the mode caption, and
// last a new layout for the changed set of buttons.
void frmMain::ShowToolButtonsForMode(std::int16_t mode) {
    const bool elevation = mode != 0;
    // The names here and below must exist in the button table, because the lookup result is used
    // unchecked.
    for (const char* name : {"cmdDepth", "cmdDepthDel", "cmdFitCopy", "cmdFitMove", "cmdFitInfo"}) {
        ToolButton(QString::fromLatin1(name))->setVisible(elevation);
    }
    ToolButton(QStringLiteral("cmdSetEnv"))->setVisible(!elevation);
    for (const char* name : {"cmdUndo", "cmdRedo", "cmdZoomIn"}) {
        ToolButton(QString::fromLatin1(name))->setVisible(true);
    }
    // Plan mode leaves these two as they are; it does not hide them.
    if (elevation) {
        ToolButton(QStringLiteral("cmdFit"))->setVisible(true);
        ToolButton(QStringLiteral("cmdZoomOut"))->setVisible(true);
    }
    ToolButton(QStringLiteral("cmdModeViewer"))
        ->setText(elevation ? QStringLiteral("立面") : QStringLiteral("平面"));
    // Reduces the mode to 0 or 1 for the layout, so a mode of 2 is laid out as 1.
    std::int16_t layoutMode = elevation ? 1 : 0;
    mdlCommon::LayoutToolButtons(layoutMode);
}
