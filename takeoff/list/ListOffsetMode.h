// The offset takeoff mode of the takeoff list ("オフセット"): the ticked rows are measured along
// lines that run at a distance beside lines of the drawing.
//
// The run asks for the source of the base lines (reference lines picked one by one, the lines
// of figures already measured for the room, the room's outline, or a range drawn now) and for
// the method (one amount for the whole chain with a choice of side, or an amount and side per
// picked line). The offset lines are left on layer "OffsetLine"; one new figure per ticked row
// (an area figure for area rows, a length figure otherwise) is built on them, shown in the
// confirmation dialog and, on 終了, written as a new takeoff row of the room. Without a ticked
// row the run only draws offset lines of picked reference lines.
//
// An offset that cannot be built (neighbours that do not meet, an arc that would vanish or
// turn inside out, a segment lost at a joint that leaves the row without its source) is
// refused with a message: nothing is drawn or posted for it, and the unshifted lines are never
// measured in its place.
#pragma once

#include "list/ListMeasureMode.h"
#include "list/ListOffsetLine.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class DocumentControl;
class VelmoraAccess;
class frmCmdRoomDataSet;

// One of the two sides offered by the whole-amount method.
struct OffsetCandidate {
    std::vector<std::int32_t> nElms; // the drawn candidate lines
    OffsetRow row;                   // the offset row
    std::vector<std::int32_t> nChain; // the source elements in segment order
};

struct OffsetRowResult {
    std::int16_t nDetailNo = 0;
    std::int16_t nKind = 0; // 0 area, 1 length
    std::u16string sFormula;
    double dValue = 0.0;
};

class ListOffsetMode : public IListMeasureMode {
public:
    // The source of the base lines.
    enum Source : std::int16_t { Reference = 0, GatherLine = 1, RoomAreaLine = 2, Range = 3 };
    // The step running.
    enum Step : std::int16_t { SelectStep = 0, AllStep = 1, GatherLineStep = 2, RangeStep = 3 };

    ListOffsetMode();
    ~ListOffsetMode() override;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // For the tests: what the run holds.
    std::int16_t SourceKind() const { return m_nSource; }
    std::int16_t StepKind() const { return m_nStep; }
    const std::vector<std::int32_t>& SourceLines() const { return m_nSrcElms; }
    const std::vector<std::int32_t>& BaseLines() const { return m_nBaseElms; }

    // Message of a refused offset.
    static constexpr char16_t CannotOffset[] =
        u"オフセット線を作成できません。オフセット量または対象の線を確認して下さい。";
    // Message of an area row offset from one line, which encloses nothing.
    static constexpr char16_t NoAreaFromOneLine[] =
        u"1本の線からは面積を計測できません。面積は閉じた範囲になる線をオフセットして下さい。";
    // Message of a room outline with a hole: only the outer outline is offset.
    static constexpr char16_t HoleLeftOut[] =
        u"中抜きのある部屋です。オフセットするのは外周の線だけで、中抜きの部分は差し引きません。";
    // Message of 終了 after the measurement was taken back in the confirmation.
    static constexpr char16_t NothingPosted[] =
        u"計測が取り消されているため、拾いを登録しませんでした。";
    // Prompts of the whole-amount method when only one side can be offset.
    static constexpr char16_t OnlyOutside[] =
        u"内側にはオフセットできません。外側のオフセット線を選択して下さい。";
    static constexpr char16_t OnlyInside[] =
        u"外側にはオフセットできません。内側のオフセット線を選択して下さい。";
    static constexpr char16_t OnlyOneSide[] =
        u"片側にはオフセットできません。表示されたオフセット線を選択して下さい。";

private:
    // ---- The frame (entry, dialogs, finishing, end) ----
    bool Entry();
    bool ChooseMethod();
    bool StartStep();
    bool LaterEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    void RestoreSources();
    void DeleteBaseLines();
    void DeleteCandidates();
    void EndOfMode();
    // Draws the offset row, builds one figure per ticked row, asks for confirmation and posts.
    // `looks` are those of the row's sources, read while they were all there (a polyline's
    // temporary line is gone by now).
    void Finish(const OffsetRow& row, std::span<const OffsetLine::SourceLook> looks,
                bool wholeAmount);
    void CollectRoomOutline();
    void AddSource(std::int32_t element);
    void SetTempLayer(std::int16_t layer, const char16_t* name);
    void ResetTempLayer(std::int16_t layer);
    void FocusDrawing();
    void RefuseOffset();

    // ---- Per-line method (step 0) ----
    bool SelectEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    void PickLine(double X, double Y);
    void AcceptPick();
    bool EndSelectStep();
    bool OffsetPicked();
    void UnmarkPicked();

    // ---- Whole-amount method (step 1) ----
    bool AllEntry();
    bool AllEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    bool MakeCandidate(int which, std::span<const std::int32_t> chain);
    bool TakeCandidate(int which);

    // ---- Measured-figure source (step 2) ----
    bool GatherLineEntry();
    bool GatherLineEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    bool SourcesConnect();

    // ---- Range source (step 3) ----
    bool RangeEntry();
    bool RangeEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y);
    bool RangePoint(double X, double Y);
    bool RangeEnter();
    bool RangeF8();
    void RangeTextArc();
    void RangePrompt(const std::u16string& text);
    void RedrawRangeMarks();
    void ResetRubber();
    void RubberFrom(std::int16_t type);
    void EndRangeStep();

    // Picks at the point on the layers the caller made selectable, lines and arcs (and
    // polylines when asked) only; the selection afterwards.
    std::vector<std::int32_t> PickAt(double X, double Y, bool polylines,
                                     const std::vector<std::u16string>& layers, bool takeoffLayers);

    // The elements in the created-figure list.
    static std::vector<std::int32_t> CreatedElements();
    DocumentControl* Doc() const;
    VelmoraAccess* Velmora() const;

    clsCmdGatherViewEx* m_list = nullptr;
    frmCADView* m_view = nullptr;
    bool m_bActive = false;

    // The ticked rows.
    std::int16_t m_nRecordNo = 0;
    std::int16_t m_nSelCount = 0;
    std::int32_t m_nRoomElm = 0;
    std::vector<std::u16string> m_cPCodeAry;
    std::vector<std::u16string> m_cSCodeAry;
    std::vector<std::int16_t> m_nOpModeAry;
    std::vector<std::int16_t> m_nMasterIndexAry;
    std::vector<double> m_dHeightAry;
    std::vector<double> m_dFactorAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::u16string> m_cFormula;

    // The mode's state.
    std::int16_t m_nSource = Reference;
    std::int16_t m_nStep = SelectStep;
    double m_dAllDist = 0.0;
    std::vector<std::int32_t> m_nSrcElms;
    std::vector<std::int32_t> m_nBaseElms;
    OffsetCandidate m_Candidates[2];
    std::vector<OffsetRowResult> m_RowResults;
    bool m_bTempLayer253 = false;
    bool m_bTempLayer254 = false;

    // Per-line method.
    std::vector<std::int32_t> m_nLineElms;
    // Each picked line raised to the front to show over the others, with the element drawn
    // right before it until then (0: it was drawn first): it goes back to exactly that place
    // when the pick ends, so that an offset given up leaves the drawing as it was.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_raised;
    void RaisePicked(std::int32_t element);
    void LowerLastPicked();
    std::vector<double> m_dSideX;
    std::vector<double> m_dSideY;
    std::vector<double> m_dLineDist;
    bool m_bWaitDist = false;
    bool m_bChoosing = false;
    bool m_bOffsetWindow = false;

    // Range input.
    std::int16_t m_nPNum = 0;
    std::vector<double> m_dX;
    std::vector<double> m_dY;
    std::int16_t m_nInputMethod = 1;
    std::vector<bool> m_bArcEnd;
    std::vector<double> m_dArcMidX;
    std::vector<double> m_dArcMidY;
    std::int16_t m_nArcState = 0;
    bool m_bRubber = false;
    std::vector<std::int32_t> m_marks;
    frmCmdRoomDataSet* m_frmInputMethod = nullptr;
};
