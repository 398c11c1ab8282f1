// Composite measurement (command 110): pick a room, choose the member kind, its finishes and
// dimensions in frmSynchroInspection, then draw ranges; each kind routine turns a range into
// takeoff figures whose rows each carry one member, and deducts what the members cover from
// the wall under them. Between two measuring passes the dialog comes back: with its saved
// values after a finished pass, as the user left it when a routine asks for it.
//
// The kind routines share this frame: the room pick, the dialog, the dispatch and its
// results, the member slots and the host update.
#pragma once

#include "composite/SynchroSettings.h"

#include "document/mdlCommonFigureRecord.h"
#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DocumentControl;
class frmSynchroInspection;

class clsCmdSynchroInspect : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"複合計測"; }
    clsCmdSynchroInspect();
    ~clsCmdSynchroInspect() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // True when the user cancelled the dialog (the command is to end).
    bool RunSettingsDialog(frmCADView& form);
    void FillMemberSlots();
    bool ResetPointInput();
    bool ResetElementPick();
    // Gives every element of layer sLayerName that carries rec's room the formula and area in
    // the slots holding slot's detail number, and the row the key of the shape whose term the
    // formula gained (`source`, the shape's detail number). False when a write failed.
    static bool UpdateHostSlots(DocumentControl& doc, const mdlCommon::FigureRecord& rec,
                                const TakeoffSlot& slot, const std::u16string& sFormula,
                                const std::u16string& sLayerName, double dValue,
                                std::int16_t source);
    // One wall row a shape is deducted from: the slot's index in the wall's record, its
    // formula with the shape's term and the quantity of exactly that formula.
    struct HostRowChange {
        std::size_t Slot = 0;
        std::u16string Formula;
        double Value = 0.0;
    };
    // The rows `rows` (slot indices) of wall figure `element` (record `host`) with "-" & term
    // appended to their area formulas, each with its formula's value at the area decimals.
    // False when a row would come out below 0 (the shape is larger than what is left of the
    // wall: the message says so) or its formula cannot be evaluated (a beep): nothing is to
    // change then.
    static bool HostDeduction(DocumentControl& doc, std::int32_t element,
                              const mdlCommon::FigureRecord& host,
                              const std::vector<std::size_t>& rows, const std::u16string& term,
                              std::vector<HostRowChange>& changes);
    // The value with the decimals of drawing setting `field` (26, 28, 30, 32).
    static double RoundBySetting(DocumentControl& doc, double value, std::int32_t field);
    // The hatch figures of the room on the "Area" layer whose outline holds the point, in
    // element-number order: the walls a shape drawn there stands on. Found by the figures
    // themselves, whatever their pattern draws (a window pick meets a hatch only through its
    // boundary or fill lines, which a sparse pattern such as なし leaves far apart).
    static std::vector<std::int32_t> RoomHatchesAt(DocumentControl& doc, std::int16_t recNum,
                                                   double x, double y);
    // (kind + 1) * 100 + member index * 10 + measure mode.
    std::int16_t MemberCode() const;

    // ---- State ----
    bool pv_bRoomSel = false;
    std::int16_t pv_nRoomRecNo = 0;
    std::int32_t pv_nRoomElm = 0;
    synchro::SynchroSettings m_settings;
    double pv_dStartX = 0.0;
    double pv_dStartY = 0.0;
    std::vector<double> pv_dPntX = std::vector<double>(1);
    std::vector<double> pv_dPntY = std::vector<double>(1);
    std::int16_t pv_nPntCount = 0;
    std::int16_t pv_nState = 0;
    std::array<std::int16_t, 3> pv_nMemberCode{};
    mdlCommon::FigureRecord pv_udtFigure;

protected:
    // Column and beam.
    bool EventAction1(frmCADView& form, std::int16_t& EvtId, std::u16string& Str, double X,
                      double Y);
    // Openings: a rectangle or a point row.
    bool EventAction2(frmCADView& form, std::int16_t& EvtId, std::u16string& Str, double X,
                      double Y);
    // ---- Handrail walls, balconies and roof parapets drawn as ranges ----
    // Each routine answers like EventAction1: True gives up the input, a negated EvtId asks
    // for the dialog as the user left it. Every recording is one undo step.
    bool EventAction3(frmCADView& form, std::int16_t& EvtId, std::u16string& Str, double X,
                      double Y);
    std::int16_t StartRailInput(frmCADView& form);
    bool EventAction4(frmCADView& form, std::int16_t& EvtId, std::u16string& Str, double X,
                      double Y);
    void StartBalconyInput(frmCADView& form);
    bool EventAction5(frmCADView& form, std::int16_t& EvtId, std::u16string& Str, double X,
                      double Y);
    // The point row of the range kinds: a picked point joins it; F8 drops the last one (False
    // when the row was empty) and beeps when `beepWhenEmpty` and none is left.
    void AppendRowPoint(frmCADView& form, double X, double Y);
    bool DropRowPoint(frmCADView& form, bool beepWhenEmpty);
    // The row closed into an outline (the first point appended unless the last lies within
    // 0.1 of it); False, with the message shown, when it has fewer than three distinct corners.
    bool CloseOutline(std::vector<double>& xs, std::vector<double>& ys) const;
    // The formula's value; 0 when it cannot be evaluated, so no earlier value stays behind.
    static double FormulaValue(DocumentControl& doc, const std::u16string& formula);
    void RecordRail(frmCADView& form);
    void MeasureBalconyRect(frmCADView& form, double X, double Y);
    void MeasureBalconyRow(frmCADView& form);
    void RecordBalcony(frmCADView& form, const std::vector<double>& xs,
                       const std::vector<double>& ys, const std::u16string& areaText,
                       const std::u16string& perimeterText, double L, double S, double A, double Lh,
                       bool rectangle);
    bool MeasureRoofRow(frmCADView& form);
    bool MeasureRoofRect(frmCADView& form, double X, double Y);
    bool RecordRoof(frmCADView& form, const std::vector<double>& xs, const std::vector<double>& ys,
                    const std::u16string& areaFormula, const std::u16string& lengthFormula,
                    std::int16_t count);
    bool AfterRoofFloor();
    bool RecordParapet(frmCADView& form);

    // ---- Reference-line input of handrail walls, balconies and roofs (bRef) ----
public:
    // Whether line nElmNo really crosses or touches the first, or else the last, of the
    // aElmNo(0 .. nCount - 1); false when an element is missing.
    static bool IsCrossChainEnd(DocumentControl& doc, std::int32_t nElmNo,
                                const std::vector<std::int32_t>& aElmNo, std::int16_t nCount);
    // Orders the lines into one chain joined end to end (lines that do not join, and
    // entries that are not lines, are dropped) and rewrites list and count. True when the
    // chain closes (at least three lines); else dEnds gets the free ends of its first and last
    // line. Every line is taken at most once and the chain is reversed at most once.
    static bool SortChainLines(DocumentControl& doc, std::vector<std::int32_t>& aElmNo,
                               std::int16_t& nCount, std::array<double, 4>& dEnds);
    // Smallest x and y, largest x and y over every element with an extent. True.
    static bool GetDrawingExtent(DocumentControl& doc, std::array<double, 4>& dExt);
    void ReloadSynchroDialog(frmCADView& form);
    std::u16string GetRangePrompt() const;
    std::int16_t StartRailRefInput(frmCADView& form);
    void ClearBalconyRefInput();
    bool ClearRoofRefInput();

protected:
    // Each returns true when the measuring pass is over (after Esc the command ends).
    bool EventAction3Ref(frmCADView& form, std::int16_t& EvtId, const std::u16string& Str,
                         std::int16_t Button, double X, double Y);
    bool EventAction4Ref(frmCADView& form, std::int16_t& EvtId, const std::u16string& Str,
                         std::int16_t Button, double X, double Y);
    bool EventAction5Ref(frmCADView& form, std::int16_t& EvtId, const std::u16string& Str,
                         std::int16_t Button, double X, double Y);

private:
    bool ReferenceAction(frmCADView& form, std::int16_t& EvtId, const std::u16string& Str,
                         std::int16_t Button, double X, double Y);
    void StartReferenceInput(frmCADView& form);
    // Adds the first line of the room under the point that is not picked yet (and, with
    // chainTest, meets an end of the chain). True when a line was added.
    bool PickReferenceLine(frmCADView& form, double X, double Y, bool chainTest);
    void DropReferenceLine(frmCADView& form);
    void EndReferenceInput(frmCADView& form);
    void MeasureRail(frmCADView& form);
    void MeasureBalcony(frmCADView& form);
    bool MeasureRoofFloor(frmCADView& form);
    bool MeasureParapet(frmCADView& form);

private:
    bool PickRoom(frmCADView& form, std::int16_t EvtId, const std::u16string& Str, double X,
                  double Y);
    void LoadDialog(frmCADView& form);
    void UnloadDialog();
    bool EndCommand(frmCADView& form);
    void PlaceColumn(frmCADView& form, double X, double Y);
    void AnchorRubber(frmCADView& form);
    void AnchorPointRow(frmCADView& form);
    bool EndOpeningPass();
    void MeasureOpeningRect(frmCADView& form, double X, double Y);
    void MeasureOpeningRow(frmCADView& form);
    void RecordOpening(frmCADView& form, const std::vector<double>& xs,
                       const std::vector<double>& ys, double area, double perimeter,
                       const std::u16string& areaText, const std::u16string& perimeterText);

    std::unique_ptr<frmSynchroInspection> m_dialog;
    std::optional<RubberBandScope> m_rubber;
};
