// The takeoff setting mode of the takeoff list ("拾い設定"): the ticked rows are measured on the
// drawing, and every confirmed measurement becomes a term of each row's formula.
//
// One run lasts from the list's hand-over to the moment Eventaction reports it finished. The
// run picks its input once, from the rows' common measure kind and the list's measuring-method
// option: an area by rectangle or point row (area rows, "範囲計測"), a range polyline (length
// rows, or area and length rows together, "範囲計測"), reference lines picked on the drawing
// (area or length rows, "参照計測"), or a count by location clicks (count rows).
//
// A finished input builds one takeoff figure per row, records them as one entry of the
// measurement history and asks the confirmation dialog: 連続拾い keeps the terms for another
// measurement of the same rows, 終了 posts them, ｷｬﾝｾﾙ deletes every figure of the run and
// posts only what an earlier 連続拾い kept. Esc, and F8 on an empty input, end the run posting
// what an earlier 連続拾い kept and deleting nothing.
#pragma once

#include "list/ListMeasureMode.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class DocumentControl;
class frmCmdRoomDataSet;

// The measurement of one selected row in the run.
struct RowMeasure {
    std::int16_t nDetailNo = 0;
    std::int16_t nKind = -1; // -1 not measured yet, 0 area, 1 length, 2 count
    std::u16string sFormula;
    double dValue = 0.0;
};

class ListGatherSetMode : public IListMeasureMode {
public:
    // The inputs of a run.
    enum State : std::int16_t { None = 0, Area = 1, Range = 2, Reference = 3, Count = 4 };

    ListGatherSetMode();
    ~ListGatherSetMode() override;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // For the tests and the list: what the run is doing.
    State GetState() const { return m_nGatherState; }
    std::int16_t PointCount() const { return m_nPointCount; }
    const std::vector<RowMeasure>& Rows() const { return m_RowMeasureAry; }
    frmCmdRoomDataSet* InputMethodWindow() const { return m_frmInputMethod; }

    // The five points of the rectangle of two corners, first corner first and last.
    static void RectanglePoints(double x0, double y0, double x1, double y1, std::vector<double>& xs,
                                std::vector<double>& ys);
    // Inserts each arc's middle point before its end point; flags the inserted points.
    static void ExpandArcs(std::int16_t& count, std::vector<double>& xs, std::vector<double>& ys,
                           const std::vector<bool>& arcPoint, const std::vector<double>& midX,
                           const std::vector<double>& midY, std::vector<std::int16_t>& arcFlags);
    // True when every distinct end point of the room's outline lines lies within 0.1 (sum of
    // the axis distances) of a point of the list and every point of the list lies within 0.1
    // of one of them; false for an outline with an arc.
    static bool MatchesRoomOutline(DocumentControl& doc, std::int16_t recNum, std::int16_t count,
                                   std::span<const double> xs, std::span<const double> ys);
    // True when the picked lines are the room's outline lines on "Room": all of them, or all
    // but one.
    static bool IsRoomOutline(DocumentControl& doc, std::int16_t recNum,
                              std::span<const std::int32_t> picked);

    // The overlay cross of a clicked place, its marks appended to the list; the list's marks
    // removed.
    static void AddCross(frmCADView* view, double x, double y, std::vector<std::int32_t>& marks);
    static void RemoveMarks(frmCADView* view, std::vector<std::int32_t>& marks);

private:
    // What the confirmation left the run with.
    enum class Outcome { End, Continue };
    // The figure of one row: called with the row's index after its takeoff item and detail
    // number are current; returns the kind measured (0 area, 1 length) or -1 when it built
    // nothing for the row.
    using RowBuilder = std::function<std::int16_t(std::size_t row)>;

    void Entry(clsCmdGatherViewEx& list);
    void ShowInputMethodWindow();
    std::u16string OwnPrompt() const;
    void SetPrompt(const std::u16string& instruction, bool withHint = true);
    void CommonEnd();
    void FocusDrawing();
    void ClearMarks();

    // Area and range inputs.
    bool PointEvent(double X, double Y);
    bool RectangleEvent(double X, double Y);
    void PointListEvent(double X, double Y);
    bool AreaTextEvent(const std::u16string& Str);
    bool Close();
    bool PostPoints(std::int16_t count, const std::vector<double>& xs, const std::vector<double>& ys,
                    const std::vector<std::int16_t>& arcFlags, bool closing, bool rectangle);
    void ReadyForNextInput();
    void RedrawRangeMarks();
    void ResetRubber();
    void RubberFrom(std::int16_t type);

    // Reference lines.
    bool ReferenceEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    void PickReference(double X, double Y);
    void AcceptPick();
    void TakePick(std::int32_t element);
    void UnhighlightPicks();
    bool CloseReferences();

    // Count.
    bool CountEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    void DrawCross(double x, double y);
    bool PostCount();

    // Posting shared by the inputs.
    Outcome Post(const RowBuilder& build);
    Outcome Confirm();
    void PostKept();
    void PostRows(const std::u16string& lengthFormula, double lengthValue,
                  const std::u16string& areaFormula, double areaValue);
    void DeleteRunFigures();
    std::vector<std::int32_t> NewMeasureElements() const;

    clsCmdGatherViewEx* m_list = nullptr;
    frmCADView* m_view = nullptr;

    State m_nGatherState = None;
    std::int32_t m_lngRoomElm = 0;
    std::int16_t m_nRecNum = 0;
    std::int16_t m_nOpMode = 0;
    std::int16_t m_nSelCount = 0;
    std::vector<std::u16string> m_cPCodeAry;
    std::vector<std::u16string> m_cSCodeAry;
    std::vector<std::int16_t> m_nOpModeAry;
    std::vector<std::int16_t> m_nMasterIndexAry;
    std::vector<double> m_dHeightAry;
    std::vector<double> m_dFactorAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::u16string> m_cFormula;
    std::vector<RowMeasure> m_RowMeasureAry;

    std::int16_t m_nMeasureCount = 0;
    std::u16string m_sLengthFormula;
    std::u16string m_sAreaFormula;
    double m_dLengthValue = 0.0;
    double m_dAreaValue = 0.0;

    std::int16_t m_nPointCount = 0;
    std::vector<double> m_dPointX;
    std::vector<double> m_dPointY;
    std::int16_t m_nOptCode = 1;
    std::vector<bool> m_bArcPoint;
    std::vector<double> m_dArcMidX;
    std::vector<double> m_dArcMidY;
    std::int16_t m_nArcStep = 0;
    bool m_bRubber = false;
    std::vector<std::int32_t> m_marks;

    std::int16_t m_nRefCount = 0;
    std::vector<std::int32_t> m_lngRefElmAry;
    bool m_bChoosing = false;
    bool m_bAttrPushed = false;

    frmCmdRoomDataSet* m_frmInputMethod = nullptr;
};

namespace ListMeasureModes {
// Registers the list's own measuring modes under their exit codes.
void RegisterListModes();
} // namespace ListMeasureModes
