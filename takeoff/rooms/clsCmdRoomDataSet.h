// The room-definition commands: an inside room (clsCmdRoomDataSet, command 82), an outside area
// (clsCmdRoomDataSetOut, 85) and a miscellaneous area (clsCmdRoomDataCoarse, 86). One engine
// serves all three; the area kind (0 inside, 1 miscellaneous "ZZ", 2 outside "GG") chooses the
// room data dialog, the mark written with the room record and a few prompts.
//
// The user picks a member master, enters the outline in the input-method window's way (two
// corners of a rectangle, or a point row with three-point arcs closed by Enter), fills in the
// room data dialog and places the name text. From the dialog the user may also correct side
// lengths ("値の修正"); the takeoff and the area change of a new room are other commands' work:
// their states keep the room recorded and end the command at the next event.
//
// States (m_nMode): 0 outline input, 1 second rectangle corner, 2 takeoff, 3 area change,
// 5 side correction, 6 name placement. Every way the command ends leaves the key parser's input
// mode at 0 and no rubber band, drag or input mark of its own; a cancelled room leaves nothing
// on the drawing.
#pragma once

#include "framework/Command.h"

#include "document/MasterRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RoomDataDialog;

class RoomDefinitionCommand : public ICommand {
public:
    explicit RoomDefinitionCommand(std::int16_t areaKind);
    ~RoomDefinitionCommand() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t AreaKind() const { return m_kind; }
    // The running takeoff value and formula to nothing.
    void ClearMeasureResult();

    // The room data dialog of the running room (null before the outline is complete).
    RoomDataDialog* Dialog() const { return m_dialog.get(); }

    std::int16_t m_nMode = 0;
    std::int16_t m_nPlusMinusState = 0;
    std::int16_t m_nPointCnt = 0;
    // Point i at index i; one spare entry follows the last point.
    std::vector<double> m_dPointX{0.0};
    std::vector<double> m_dPointY{0.0};
    std::vector<std::int16_t> m_nArcFlag{0};
    bool m_bArcClosed = false;
    double m_dStartX = 0.0;
    double m_dStartY = 0.0;
    double m_dEndX = 0.0;
    double m_dEndY = 0.0;
    std::vector<std::int32_t> m_nElmNo;
    std::int16_t m_nElmCnt = 0;
    // 0 at creation, -1 from the outline's completion until the name text exists.
    std::int32_t m_nNameElm = 0;
    std::array<double, 2> m_dNamePos{0.0, 0.0};
    std::int16_t m_nRecordNo = 0;
    std::u16string m_sMasterName;
    // The master chosen at the start, itself: its chosen items become the room's.
    std::optional<MasterRecord> m_Master;
    double m_dMeasureValue = 0.0;
    std::u16string m_sMeasureFormula;
    struct BackData {
        std::int16_t nSpRow = 0;
        std::int16_t nCmbIdx = 0;
        bool bWood = false;
        double dHeight = 0.0;
    };
    BackData m_BackData;

private:
    friend class RoomAreaChangeState;
    void ResetBackData();
    bool OnOutlineInput(frmCADView& form, std::int16_t evtId, const std::u16string& str, double x,
                        double y);
    bool OnSecondCorner(frmCADView& form, std::int16_t evtId, const std::u16string& str, double x,
                        double y);
    bool OnSideCorrection(frmCADView& form, std::int16_t evtId, const std::u16string& str, double x,
                          double y);
    bool OnNamePlacement(frmCADView& form, std::int16_t evtId, const std::u16string& str, double x,
                         double y);
    // The takeoff of the room just recorded (state 2); true when the command is finished.
    bool StartTakeoff(frmCADView& form);

    void AddPoint(frmCADView& form, double x, double y);
    void DropLastPoint(frmCADView& form);
    bool ClosePointRow(frmCADView& form);
    bool CompleteRectangle(frmCADView& form, double x, double y);

    // Shows the dialog and acts on its result; true when the command is finished.
    bool PointRowDialogStep(frmCADView& form);
    bool RectangleDialogStep(frmCADView& form);
    void CreateRectangleName(frmCADView& form);
    void AddNameText(frmCADView& form, double x, double y);
    void WriteRoom();
    void StartSideCorrection(frmCADView& form, bool fullWidthSpace);
    void StartNamePlacement(frmCADView& form);
    bool DeleteRoom(frmCADView& form);
    // Leaves the feedback of the command as it found it: no rubber band, no marks, no drag.
    void ClearFeedback(frmCADView& form);

    std::int16_t m_kind = 0;
    std::unique_ptr<RoomDataDialog> m_dialog;
    bool m_rubberActive = false;
    bool m_dragActive = false;
};

class clsCmdRoomDataSet final : public RoomDefinitionCommand {
public:
    clsCmdRoomDataSet() : RoomDefinitionCommand(0) {}
};

class clsCmdRoomDataCoarse final : public RoomDefinitionCommand {
public:
    clsCmdRoomDataCoarse() : RoomDefinitionCommand(1) {}
};

class clsCmdRoomDataSetOut final : public RoomDefinitionCommand {
public:
    clsCmdRoomDataSetOut() : RoomDefinitionCommand(2) {}
};
