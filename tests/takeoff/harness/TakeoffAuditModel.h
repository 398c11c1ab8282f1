// What the takeoff audit reads of the open drawing before it compares: the rooms, the takeoff
// rows with the figures that carry them (in the order in which the lists and the output file
// meet them), the labels and the hatches. Read once per audit; the checks that need the
// commands (the lists, the output file) work from the same reading.
#pragma once

#include "harness/TakeoffAudit.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DocumentControl;
class VelmoraDocumentControl;

namespace takeofftest::audit {

// One slot of one figure that carries a row.
struct FigureSlot {
    std::int32_t Element = 0;
    std::int16_t Slot = 0;
    std::int16_t Pass = 0; // 0 area, 1 length, 2 count layer
    std::int16_t Set = 0;  // the layer set, 1 to 30
    std::int16_t Type = 0;
};

// A takeoff row as its first figure (the one the lists and the output file read) holds it.
struct Row {
    std::int16_t Rec = 0;
    std::int16_t Detail = 0;
    std::vector<FigureSlot> Figures; // pass, set, element and slot order
    std::u16string Part;
    std::u16string Finish;
    std::u16string Memo;
    bool HasUnit = false;   // the catalogue gives the finish a unit (or both codes are empty)
    std::int16_t Mode = 0;  // 0 area, 1 length, 2 count (of the first figure)
    double Quantity = 0.0;  // the stored quantity of the first figure
    std::u16string Formula; // its formula of that mode (the count as text for a count)
    std::int16_t Count = 0;
    double Height = 0.0; // the height the slot still holds, pending
    double Factor = 0.0;
    std::int16_t SynchroCode = 0;
    // The row's total: its formula with the pending height and the factor (where they are not
    // negligible) evaluated and rounded once; a count times them.
    double Value = 0.0;

    const FigureSlot& First() const { return Figures.front(); }
    bool IsOpening() const { return Part.empty() && Finish.empty(); }
};

struct Room {
    std::int16_t Rec = 0;
    std::vector<std::int32_t> Outline; // on "Room", in the layer's order
    std::vector<std::int32_t> Names;   // texts on "RoomName"
};

struct Drawing {
    std::map<std::int16_t, Room> Rooms;
    std::map<std::pair<std::int16_t, std::int16_t>, Row> Rows; // (room record, detail)
    std::vector<std::int32_t> Labels;                          // strings on takeoff layers
    std::vector<std::int32_t> Hatches;                         // hatches on takeoff layers
    std::int16_t AreaDecimals = 2;
    std::int16_t LengthDecimals = 2;
    // "長さの式は合計する": a label shows each bracketed group of lengths as its sum.
    bool SumLengthFormulas = false;
};

// Reads the drawing; what cannot be read as a row goes to `findings` (rule 5).
Drawing ReadDrawing(TakeoffFixture& f, std::vector<AuditFinding>& findings);

// Rule 1, 3, 5, 6, 7 and 8 over the reading.
void CheckQuantities(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
void CheckLabels(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
void CheckOwners(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
void CheckHatches(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
// Rule 7: the step Undo would take back now changes the drawing.
void CheckUndoStep(TakeoffFixture& f, std::vector<AuditFinding>& findings);
// Rule 8: deduction terms and their sources.
void CheckDeductions(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);

// Rule 9: no stored quantity is negative; no figure, label or text without a finite size.
void CheckSizes(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
// Rule 10: the drawing settings and record fields lie in the ranges their dialogs accept.
void CheckRanges(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);

// Rule 11: every row names its part by a part code of the catalogue, or by none for a finish
// of miscellaneous areas.
void CheckPartCodes(const Drawing& d, std::vector<AuditFinding>& findings);

// Rule 12: every deducted source on its host figure, over no other source of that host.
void CheckPlacement(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);
// Rule 13: finite extents and view; the drawing saved loads again into a hidden control.
void CheckSaved(TakeoffFixture& f, std::vector<AuditFinding>& findings);

// Rule 2: both list windows opened on every room through their commands.
// Rooms whose reading equals the one kept in `listed` are left out; the rooms read clean are
// kept there.
void CheckLists(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings,
                std::map<std::int16_t, std::string>* listed = nullptr);
// Rule 4: the automatic takeoff run and its output file compared; the file as it was before
// is put back.
void CheckOutputFile(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings);

// ---- Shared helpers ----
// The part's name from the catalogue's "A" row; empty when none.
std::u16string PartName(const std::u16string& part);
// Whether the catalogue has a "B" row for the codes.
bool HasFinishRow(const std::u16string& part, const std::u16string& finish);
// The value as the drawing's decimals write it ("0.00" for 2), else in general form.
std::u16string Fixed(double value, std::int16_t decimals);
// The value rounded once to the decimals, as a stored quantity is.
double Rounded(double value, std::int16_t decimals);
// Text for a finding.
std::string Utf8(const std::u16string& text);
std::string Num(double value);
// The formula with the slot's height and factor appended as the output file and the labels
// write them: "(f)*2.40*1.5".
std::u16string WithHeightAndFactor(const std::u16string& formula, double height, double factor,
                                   std::int16_t lengthDecimals, double negligible);
// A term written with an exponent ("1E+05"), which the evaluator may read but no writer may
// produce.
bool HasExponent(const std::u16string& formula);

// The areas (drawing units squared) of the closed loops the lines and arcs form end to end,
// and their lengths where asked; false when they form an open chain.
bool LoopAreas(DocumentControl& doc, const std::vector<std::int32_t>& elements,
               std::vector<double>& areas, std::vector<double>* lengths = nullptr);

// The closed loops the elements form end to end (a polyline by its points, a line by its ends,
// an arc by short chords), each with its first point again at its end; false when one is none of
// these, or, without `open`, when they form an open chain. With `open`, the runs that close no
// loop go there, each as it was read.
using Loop = std::vector<std::pair<double, double>>;
bool ChainedLoops(TakeoffFixture& f, const std::vector<std::int32_t>& elements,
                  std::vector<Loop>& loops, std::vector<Loop>* open = nullptr);

void Add(std::vector<AuditFinding>& findings, int rule, std::int32_t element, std::int16_t room,
         std::int16_t detail, std::string what);

} // namespace takeofftest::audit
