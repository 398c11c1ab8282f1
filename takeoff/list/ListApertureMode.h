// The opening mode of the takeoff list ("開口+別計上"): openings marked on the drawing, by a
// range (rectangle or point list) or by reference lines, are deducted from the ticked rows and
// may be posted separately on up to two other finishes (a separate finish and a vertical
// coping), with a count of like openings.
//
// Each marked opening is taken off by one of three posting routines (by area, by width times
// the opening height, by length), which build the targets' figures and terms and ask the
// confirmation dialog: 連続拾い keeps the terms for the next opening, 終了 writes every row and
// the deduction once, ｷｬﾝｾﾙ ends the mode.
//
// A run is all-or-nothing on the drawing: figures of openings that were never posted (ended by
// ｷｬﾝｾﾙ, Esc, a start over, or the mode cut short) are deleted, and the openings are cut out of
// the ticked rows' hatches only after 終了 has posted them, each with the outline built for it
// in its own posting.
#pragma once

#include "list/ListMeasureMode.h"
#include "framework/PlacesDeductedSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DocumentControl;
class frmCmdAperture;
class frmCmdRoomDataSet;

// The running takeoff of one row during the opening mode.
struct AperturePostRecord {
    std::int16_t nDetailNo = 0;
    std::int16_t nFigureKind = -1; // -1 not set, 0 area figure, 1 length figure
    std::u16string sFormula;
    double dValue = 0.0;
};

class ListApertureMode : public IListMeasureMode, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"開口+別計上"; }
    // The posting routines.
    enum Variant : std::int16_t { ByLength = 0, ByArea = 1, ByHeight = 2 };
    // What a posting routine answers: the confirmation's exit codes.
    static constexpr std::int16_t PostEnd = 0;
    static constexpr std::int16_t PostContinue = 1;
    static constexpr std::int16_t PostCancel = 3;

    ListApertureMode();
    ~ListApertureMode() override;
    ListApertureMode(const ListApertureMode&) = delete;
    ListApertureMode& operator=(const ListApertureMode&) = delete;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // The posting variant of a first ticked row: drawing mode 0 plan, 1 elevation; k the
    // finish's kind code.
    static Variant ChooseVariant(std::int16_t drawingMode, bool wallPart, bool floorPart,
                                 std::int16_t k);
    // The places count n applied to a term: "bracketed when compound" (plain numbers take
    // "*n" alone), "bracketed" always, or plain; nothing for n <= 1.
    enum class Places { BracketedWhenCompound, Bracketed, Plain };
    static std::u16string ApplyPlaces(const std::u16string& term, std::int16_t n, Places how);
    // The coping term of width w and height h (mm) counted cW and cH times.
    static std::u16string CopingTerm(double w, double h, std::int32_t cW, std::int32_t cH,
                                     std::int16_t n, std::int16_t decimals);
    // A value written with the decimals setting (2 to 4), else its plain text.
    static std::u16string Fmt(double value, std::int16_t decimals);

    // For the tests.
    const std::array<AperturePostRecord, 3>& Records() const { return m_rec; }
    Variant GetVariant() const { return m_nVariant; }

private:
    enum class Step { Start, Ready, Finished };

    // Start and start over; true when the mode is finished.
    bool Start();
    bool ShowInputWindow();
    bool AskHeight();
    void Finish();

    bool PointEvent(double X, double Y);
    void PickReference(double X, double Y);
    void AcceptPick();
    bool TextEvent(const std::u16string& Str);
    bool EnterEvent();
    bool F8Event();
    void CancelInput();
    void UnhighlightPicks();
    void ResetRubber();
    void SetPointRubber();
    // Runs the posting routine and acts on its answer; true when the mode is finished.
    bool PostOpening();
    // The placement check for a range marked on the drawing (lines picked are the rows' own):
    // false, after its message, when the opening is off the ticked rows or over another
    // source.
    bool OpeningPlaceable();
    void ReadyForNext();
    void DeleteUnpostedFigures();
    void CutPostedHatches(std::int16_t roomNo);

    // ---- Posting (one routine, three variants) ----
    std::int16_t PostAperture();
    bool AskCoping(double w, double h, bool areaVariant, std::int32_t& cW, std::int32_t& cH);
    // Builds a target's figure; false when none was created.
    bool BuildTargetFigure(AperturePostRecord& rec, const std::u16string& part,
                           const std::u16string& finish, bool area);
    void AddTerm(AperturePostRecord& rec, const std::u16string& term, std::int32_t context);
    std::int16_t Confirm();
    void PostRecords();

    // ---- Opening figure and deduction ----
    void MakeApertureFigure(std::int16_t n, std::span<const double> xs, std::span<const double> ys,
                            const std::u16string& formula, double value);
    void AppendApertureDeduction(const std::u16string& formula);
    // Ticked row k with the opening's formula deducted: its formula and rounded value; false
    // when the evaluator cannot read the result.
    bool DeductedRow(std::size_t k, const std::u16string& formula, std::u16string& rowFormula,
                     std::u16string& layer, double& value) const;
    // False when the deduction would leave a ticked row a negative quantity.
    bool RowsKeepQuantity(const std::u16string& formula) const;

    clsCmdGatherViewEx* m_list = nullptr;
    frmCADView* m_view = nullptr;
    bool m_active = false;

    std::int16_t m_nRecordNo = 0;
    std::int32_t m_lngRoomElm = 0;
    std::int16_t m_nSelCount = 0;
    std::vector<std::u16string> m_cPCodeAry;
    std::vector<std::u16string> m_cSCodeAry;
    std::vector<std::int16_t> m_nOpModeAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;

    bool m_bRange = true;
    std::int16_t m_nInputMethod = 1;
    std::int16_t m_nPNum = 0;
    std::vector<double> m_dX;
    std::vector<double> m_dY;
    std::int16_t m_nLineCount = 0;
    std::vector<std::int32_t> m_nLineElms;
    double m_dPickedLength = 0.0;
    Variant m_nVariant = ByArea;
    double m_dOpeningHeight = 0.0;
    std::u16string m_cPotionCode1, m_cFinishCode1, m_cPotionCode2, m_cFinishCode2;
    std::int16_t m_nPosCount = 1;
    std::array<AperturePostRecord, 3> m_rec;

    bool m_bWindowShown = false;
    bool m_bChoosing = false;
    bool m_bRubber = false;
    std::unique_ptr<frmCmdAperture> m_frmAperture;
    frmCmdRoomDataSet* m_frmInputMethod = nullptr;

    // The outlines of the openings of this run that cut the ticked rows' hatches once posted.
    std::vector<std::vector<std::int32_t>> m_cutOutlines;
};
