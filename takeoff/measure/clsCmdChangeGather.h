// The takeoff change command (command 90): the user picks a room (an outline line or the name
// text of an inside room, outside area or miscellaneous area), chooses one of its finish items
// in the finish change dialog and deletes it with its figures and fittings, shows its figures
// highlighted, or gives it the codes of another catalogue finish.
//
// An item is matched by its room record number and its detail number; a detail number below 1
// names no item (every element without takeoff data reads 0), so the command asks for a choice
// instead of acting on it. Only takeoff figures (the Area, Length and Part layers) and the
// fittings placed on the item belong to it: the room's outline and name text never do.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DocumentControl;
class frmCmdGather_1;
class frmCmdGather_2;

class clsCmdChangeGather final : public ICommand {
public:
    clsCmdChangeGather();
    ~clsCmdChangeGather() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Gives the item (room recNum, detail detailNum) the codes of the list code: the part code
    // and finish code of the catalogue row the list code names, else its first and last three
    // characters (a code of other length: no part code). Only the codes of the first slot of
    // each figure that holds the item change. True when every write went through.
    static bool ReplaceFinishCode(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                                  const std::u16string& listCode);
    // The part and finish code a list code stands for (see ReplaceFinishCode).
    static void SplitListCode(const std::u16string& listCode, std::u16string& partCode,
                              std::u16string& finishCode);

    // 0: waiting for a room pick (or inside the dialog cycle); 1: drawing check shown.
    std::int16_t m_nMode = 0;
    std::int32_t m_lngRoomElm = -1;
    std::vector<std::int32_t> m_lngElmAry;
    std::vector<bool> m_bVisibleAry;
    std::int16_t m_nElmCnt = 0;

private:
    bool PickRoom(double x, double y);
    // Shows the finish change dialog until an action ends the command (true) or the drawing
    // check leaves it waiting (false).
    bool DialogCycle();
    bool Delete();
    void DrawingCheck();
    // True when the command is finished; false: back to the dialog cycle (戻る).
    bool Change();
    // Lists the figure with its visible flag and makes it visible.
    void ListFigure(std::int32_t e);
    void RestoreListed();
    void Finish();

    std::unique_ptr<frmCmdGather_1> m_dialog;
    std::unique_ptr<frmCmdGather_2> m_select;
};
