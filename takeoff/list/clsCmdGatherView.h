// The command of the older takeoff list: the user picks a room, the list window
// (frmCmdGatherView) shows its details, and each button hands the selected detail back here:
// "図面確認" highlights its figures until the next click, "削除" deletes them (or only the
// detail's slot of figures that carry other members too), "ハッチング" changes their display
// attributes, "計算式配置" places its formula on the drawing as a linked label. After each the
// list is shown again, until "閉じる".
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class frmCmdGatherView;
class DocumentControl;

class clsCmdGatherView : public ICommand {
public:
    clsCmdGatherView();
    ~clsCmdGatherView() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The list window while the command runs; null before the room pick and after the end.
    frmCmdGatherView* ListWindow() const { return m_frmGatherView.get(); }

    // ---- Figure attributes of the selected detail ----
    // Each takes the elements with their saved visibility, gives every one its own look back
    // once the dialog has closed and writes the element numbers they have afterwards into the
    // list.
    std::int16_t EditFigureLineAttr(std::int16_t& nCount, std::vector<std::int32_t>& lngElmAry,
                                    std::vector<bool>& bVisibleAry);
    void EditFigureHatch(std::int16_t& nCount, std::vector<std::int32_t>& lngElmAry,
                         std::vector<bool>& bVisibleAry);
    // The outline of a hatch from its boundary lines (layer 0), chained end to end until the
    // chain closes; the closing point is not repeated.
    static void HatchOutline(DocumentControl& doc, std::int32_t hatchNo, std::vector<double>& xs,
                             std::vector<double>& ys);

    // ---- Formula label ----
    // 0 when a label is prepared for the chosen figure, -1 when there is none.
    std::int16_t PrepareFormulaPut(frmCADView& view);
    // -1 when the placement has ended, 0 while it waits for more.
    std::int16_t FormulaPutEventaction(frmCADView*& Form, std::int16_t& EvtId,
                                       std::u16string& Str, double& Value, std::int16_t& Button,
                                       double& X, double& Y);
    std::int16_t PutFormulaString(frmCADView& view);
    // The label text prepared for the chosen figure.
    const std::u16string& LabelText() const { return m_sLabel; }

private:
    bool PickRoom(frmCADView*& Form, double X, double Y);
    // Shows the list until a button leaves work on the drawing (false) or the list is closed
    // or a deletion has been done (true: the command is finished).
    bool ListLoop(frmCADView*& Form);
    bool Finish();
    void Highlight(DocumentControl& doc);
    void RestoreHighlight(DocumentControl& doc);
    // True when the deletion was done.
    bool DeleteRow(DocumentControl& doc);
    void ChangeAttributes(DocumentControl& doc);
    void ChooseLabelFigure(DocumentControl& doc);
    void ResetRubber();

    std::int16_t m_nState = 0;
    std::int32_t m_lngRoomElm = 0;
    std::int16_t m_nCheckColor = 0;
    std::unique_ptr<frmCmdGatherView> m_frmGatherView;
    frmCADView* m_pView = nullptr;

    std::vector<std::int32_t> m_lngRefElmAry;
    std::vector<bool> m_bVisibleAry;

    // The formula label being placed.
    std::int32_t m_lngFigureElm = 0;
    std::int16_t m_nSlot = 0;
    std::int16_t m_nStep = 0;
    std::int16_t m_nPointCount = 0;
    double m_dX[3] = {0.0, 0.0, 0.0};
    double m_dY[3] = {0.0, 0.0, 0.0};
    std::int16_t m_nColor = 0;
    std::u16string m_sLabel;
    std::int16_t m_nLabelRecNum = 0;
    std::int16_t m_nLabelDetail = 0;
    bool m_bRubber = false;
};
