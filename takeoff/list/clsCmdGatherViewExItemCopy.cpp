// The list's item copy (拾い項目ｺﾋﾟｰ): finish items, with their display attributes, memo,
// height and factor, put on the clipboard as text from a room master, the finish table or
// the list of another measured room, for the item paste of any room's list.
#include "list/ListMeasureMode.h"
#include "figures/mdlCommonRoomPick.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonLookups.h"
#include "framework/mdlGeneral.h"
#include "master/frmCmdGatherClipBoardCopy.h"
#include "master/frmCmdGather_2.h"
#include "master/frmCmdMaster.h"
#include "master/mdlMasterIOClip.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr std::int16_t EscEvent = 5;
constexpr std::int16_t PointEvent = 1;

// A true return ends the mode and brings the command's list back; false keeps the mode alive for
// further drawing events. Only the room source needs that second stage: the master and the finish
// table are finished within the first call.
class ItemCopyMode : public IListMeasureMode {
public:
    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

private:
    bool First(clsCmdGatherViewEx& list);
    bool PickRoom(double X, double Y);

    bool m_bPickingRoom = false;
};

bool ItemCopyMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*&, std::int16_t& EvtId,
                               std::u16string&, double&, std::int16_t&, double& X, double& Y) {
    // ShowList sends this event itself, right after creating the mode and with zeroed arguments,
    // so X and Y mean nothing here.
    if (EvtId == ListModeFirstEvent) {
        return First(list);
    }
    if (!m_bPickingRoom) {
        return false;
    }
    if (EvtId == EscEvent) {
        return true;
    }
    if (EvtId == PointEvent) {
        return PickRoom(X, Y);
    }
    return false;
}

bool ItemCopyMode::First(clsCmdGatherViewEx& list) {
    int source = 0;
    {
        frmCmdGatherClipBoardCopy dialog;
        dialog.Load();
        dialog.optMaster->setChecked(true);
        dialog.ShowModal();
        const bool ok = dialog.pb_Ok();
        // 1 is another measured room, 2 the finish table and 0 the room master, which is also the
        // preset choice. The button states are read before Unload.
        source = dialog.optRoom->isChecked() ? 1 : dialog.optGatherMsr->isChecked() ? 2 : 0;
        dialog.Unload();
        if (!ok) {
            return true;
        }
    }
    // Reached only after OK, so cancelling the source dialog leaves the collected clip as it was.
    mdlMasterIO::ResetClip();
    if (source == 0) {
        frmCmdMaster master;
        master.Load();
        master.frmClipBoardCopy->show();
        master.frmClipBoardCopy->raise();
        master.cmdClipBoardOK->setDefault(true);
        master.ShowModal();
        if (master.IsOK()) {
            mdlMasterIO::CopyClipToClipboard();
        }
        master.Unload();
        return true;
    }
    if (source == 2) {
        frmCmdGather_2 table;
        table.Load();
        // The table is filled for the room of the calling list; the room source asks for a room of
        // its own instead.
        table.SetGatherData(list.m_nRoomElm, true);
        table.ShowModal();
        if (table.pb_nMode == 1) {
            mdlMasterIO::CopyClipToClipboard();
        }
        table.Unload();
        return true;
    }
    mdlGeneral::SetPromptText(u"項目をコピーする部屋を選択して下さい。");
    // With this false return ShowList stores the mode's code and returns, which is what lets the
    // next click on the drawing reach PickRoom.
    m_bPickingRoom = true;
    return false;
}

bool ItemCopyMode::PickRoom(double X, double Y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    const std::u16string message = u"拾いを一覧表示する部屋を選択してください";
    std::int32_t room = mdlCommon::PickRoom(*doc, message, X, Y);
    // A click that finds no room keeps the mode waiting for another one.
    if (room <= 0) {
        return false;
    }
    room = mdlCommon::RoomRecordElement(room);
    doc->ClearSelect();
    mdlGeneral::SetPromptText(u"コピーする項目を選んでコピーして下さい。");
    // A second, local list window: the command's own window and its m_nRoomElm stay untouched, so
    // the list shown afterwards is still that of the first room.
    frmCmdGatherViewEx window;
    window.Load();
    forms::SetMousePointer(0);
    window.SetGatherData(room, false);
    // Only the tick boxes take input: the copy frame covers the other buttons.
    window.frmClipBoardCopy->show();
    window.frmClipBoardCopy->raise();
    window.cmdClipBoardCopy->setDefault(true);
    forms::SpreadGrid& grid = *window.vaSpread;
    // Columns and rows count from 1; starting at column 2 leaves the tick boxes of column 1 free.
    // The loop follows SetGatherData so that it runs over the filled grid.
    for (int col = 2; col <= grid.MaxCols(); ++col) {
        for (int row = 1; row <= grid.MaxRows(); ++row) {
            grid.SetLock(col, row, true);
        }
    }
    window.ShowModal();
    // Leaving the window with another exit code copies nothing, yet the mode ends either way.
    if (window.m_nExitCode == GatherExit::ItemCopy) {
        mdlMasterIO::CopyClipToClipboard();
    }
    window.Unload();
    forms::SetMousePointer(0);
    return true;
}

} // namespace

// Has to run before the list's button is used: ShowList just shows the list again when Create
// yields no mode. Each run gets a new object, so m_bPickingRoom starts out false.
void RegisterListItemCopyMode() {
    ListMeasureModes::Register(GatherExit::ItemCopy,
                               [] { return std::make_unique<ItemCopyMode>(); });
}
