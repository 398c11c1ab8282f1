// The takeoff measurement command (拾い設定): finish items are measured on a room that exists.
// The user picks the room (a "Room" line or its "RoomName" text), chooses the finish item in
// the takeoff dialog, measures with one of the input steps (area by rectangle or point row,
// the whole room, a length by reference lines or a range polyline, a count by location marks)
// and confirms each measurement: "連続拾い" adds the next measurement to the same row, "次の仕上"
// goes on with another item, "終了" ends, "ｷｬﾝｾﾙ" takes the row's figures back.
//
// Each confirmed row's formula and value go into every figure of the row. The confirmation may
// first place a formula label; meanwhile the dialog takes the view's events and the command
// waits in a state of its own (no event loop), resumed when the label is placed or given up.
// Every way out leaves no rubber band, drag or element mask behind.
#pragma once

#include "measure/frmCmdGatherMsr.h"

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>

class frmCmdGather_3;

class clsCmdGatherMsr : public ICommand {
public:
    clsCmdGatherMsr();
    ~clsCmdGatherMsr() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Starts at the finish choice on a room the caller has just made (the room-definition
    // commands' takeoff), with no room to pick; true when the command is finished already.
    // Such a takeoff keeps no measure history (the confirmation's undo has nothing to take
    // back), links no formula label to its row, and a count's "連続拾い" starts a new row
    // (the count itself lives in the marks, so the confirmation stores nothing for it).
    bool StartOnRoom(std::int32_t roomElm);
    bool IsRoomTakeoff() const { return m_roomTakeoff; }
    // Whether the last "終了" ended an area takeoff (the room commands place the name next).
    bool EndedWithArea() const { return m_endedWithArea; }

    void ClearMeasureResult();
    void ResetBackData();
    static std::u16string MergeLengthFormula(const std::u16string& sPrev,
                                             const std::u16string& sNew);

    // The dialogs, for callers that look at them while they are loaded.
    frmCmdGatherMsr* TakeoffDialog() const { return m_msr.get(); }
    frmCmdGather_3* ConfirmDialog() const { return m_confirm.get(); }

    std::int16_t nPhase = 0;
    std::int16_t nMeasureMode = 0;
    std::int32_t lngRoomElm = 0;
    std::int16_t nRecordNo = 0;
    bool bRangeMode = false;
    std::int16_t nAreaStep = 0;
    double dRunValue = 0.0;
    std::u16string sRunFormula;
    std::int32_t lngLastElmNo = 0;
    GatherMsrBackData BackData;

private:
    static constexpr std::int16_t PhaseRoom = 0;
    static constexpr std::int16_t PhaseMeasuring = 1;
    // The confirmation is placing its formula label.
    static constexpr std::int16_t PhaseLabel = 2;

    bool OnRoomPick(std::int16_t evtId, double x, double y);
    bool OnMeasuring(std::int16_t& evtId, std::u16string& str, double x, double y);
    bool OnArea(std::int16_t& evtId, std::u16string& str, double x, double y);
    bool OnLength(std::int16_t& evtId, std::u16string& str, double x, double y);
    bool OnCancelMeasuring();
    // The takeoff dialog shown; true when the command is finished.
    bool FinishChoice();
    // Whether the command is finished (the measuring start's result).
    bool MeasuringStart(bool result);
    bool Confirm(bool wholeRoom, std::int16_t evtId, double x, double y);
    bool AfterConfirm();
    void UnloadDialogs();
    void ClearRow();
    void DeleteRowFigures();
    // Removes the formula label of a whole-room measurement whose figure was not built.
    void DropLabel(std::int32_t textElm);
    void WriteRow(std::int32_t textElm);

    std::unique_ptr<frmCmdGatherMsr> m_msr;
    std::unique_ptr<frmCmdGather_3> m_confirm;
    bool m_wholeRoom = false;
    std::int16_t m_confirmEvt = 0;
    double m_confirmX = 0.0;
    double m_confirmY = 0.0;
    bool m_toolWindowShown = false;
    bool m_endedWithArea = false;
    bool m_roomTakeoff = false;
};
