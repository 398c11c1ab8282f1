// The takeoff audit: every rule that ties a takeoff row's carriers together, checked over the
// whole open drawing. A figure's quantity, its formula, its label on the plan, its row in the
// takeoff lists and its line in the output file are one fact; the audit reads each of them
// and reports every place where they disagree, or where a carrier has lost its owner.
//
//     TakeoffFixture f;
//     ... a step through the commands ...
//     ExpectAuditClean(f, "floor measured");
//
// The rules, numbered as AuditFinding::Rule gives them:
//  1. a figure's stored quantity is its formula evaluated by the program's evaluator, times its
//     factor, rounded once as the list rounds; no NaN, infinite or negative quantity; no
//     formula with an exponent or a text the evaluator cannot read; every figure of a row,
//     those on hidden layers included, holds the same quantity;
//  2. every row of the takeoff list (and of the older list) shows that formula, factor and
//     value, with its own part and finish;
//  3. every formula label carries its row's key, belongs to a live row and shows its part
//     name, formula and value (a count exactly); a row whose settings show labels has its
//     label;
//  4. after the automatic takeoff the output file holds one room line per room and exactly one
//     item line per measured row, with the row's formula and value; no line for a finish that
//     the catalogue lacks; a room's area and perimeter are what its outline measures, unless
//     the estimator typed them (a bare number, or a formula holding a number that is none of
//     the outline's own measures);
//  5. every formula carrier belongs to a live figure, every figure to a live room record and
//     row (a figure off the Area layers in its slot 0 only); every room outline has its name
//     text and every name text its outline, and the outline's elements carry the name its
//     text's record holds (a hole's lines none);
//  6. every hatch covers its figure's area: its outer loop runs along its figure's outline
//     and encloses what that outline encloses, and every hole cut out of it is bounded by
//     something drawn (an opening's outline, a room's hole, a fitting), so that no hole stays
//     behind for an opening that is gone;
//  7. every undo step changes the drawing: the step Undo would take back now does not merely
//     write elements back as they were (a viewing, cancelled or refused action records none);
//  8. every deduction has its source and every source its deduction: a fitting term of a
//     row's formula ("-AW1") has a live fitting of that mark in the row's deduction list,
//     every number listed is a live fitting (or depth line) whose terms the formula holds,
//     as many as the fitting counts (the list is the row's: whichever of its figures, on
//     whatever layer, keeps it); every key a row keeps of an opening, column or beam names a
//     live source of its room whose term stands in the row, one term for each key, all the
//     row's figures keeping the same keys; and no term of such a source stands in a row
//     measured alone (no composite member, whose formula is the composite's own arithmetic)
//     without a key of its own, nor an opening term "-(...)" without any source: two equal
//     windows on two storeys are two terms, each with its own source.
//  9. no stored quantity (a slot's area, length or count, a room's floor area or perimeter)
//     is negative, and no figure, label, outline, name, comment or fitting mark has a
//     non-finite extent or none (a text of no height or width);
// 10. every drawing setting and record field an estimator types lies in the range its dialog
//     accepts: the storey height, the text heights and mark size, the font names; a room's
//     names and storey (one line, read back as typed), its count, ceiling and skirting
//     heights; a row's height, factor and memo;
// 11. every measured row names its part: its part code is one of the catalogue's parts, and
//     only a finish of miscellaneous areas (a catalogue finish with a blank part code) goes
//     without one, so that the output file finds every row's finish under its part.
// 12. every deducted source lies on its host figure, and the sources of one host lie over no
//     other: a fitting's span along its wall, a list opening's, composite opening's, column's
//     or beam's outline within the figure of the row it was deducted from (the wall's side on
//     a plan, the wall's range on an elevation), and no two sources deducted from one row
//     overlapping (a shared edge is no overlap);
// 13. the drawing can be kept: no element of any layer has a non-finite extent, the view shows
//     a finite area, and the drawing saved to a file of its own loads into a hidden control
//     that saves the same bytes again.
// The audit changes nothing in the drawing: no element, no record, no undo step, no
// selection, no output file (the one the automatic takeoff writes for rule 4 is put back as it
// was). It checks that of itself, and reports as rule 0 what kept it from running as asked: a
// command still running or dialog answers still queued when the lists and the output file are
// to be read, or a change of the drawing while it ran.
//
// The lists are opened through their commands with a click on the room's outline, the view
// zoomed onto the room meanwhile (and given back after), answered by the audit's own dialog
// scripts: the audit runs between steps, with no answer queued.
//
// TOLVANE_AUDIT_TRACE=1 prints what each audit read (rooms, rows, labels, hatches, findings).
// TOLVANE_AUDIT_ALL=1 runs the audit at the end of every passing test that has a
// TakeoffFixture and prints its findings without failing: a sweep of the drawings it is not
// yet run on (many tests write their rooms by hand, which the audit reports too).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace takeofftest {

class TakeoffFixture;

// One broken rule.
struct AuditFinding {
    int Rule = 0;              // 1 to 13, as above; 0 for the audit itself
    std::int32_t Element = 0;  // the element concerned; 0 where none
    std::int16_t Room = 0;     // the room record number; 0 where none
    std::int16_t Detail = 0;   // the row's detail number; 0 where none
    std::string What;          // what disagrees, with the numbers and texts
};

struct AuditOptions {
    // Open the takeoff lists on every room and compare their rows (rule 2).
    bool Lists = true;
    // Run the automatic takeoff and compare the output file (rule 4).
    bool OutputFile = true;
    // The rooms whose lists an earlier audit of this drawing read clean, each with what the
    // audit read of it (its elements' records and places, their formulas, the settings): a
    // room read the same again shows the same lists, and is not opened again. Null: every
    // room's lists are opened. A run that audits after every action keeps one.
    std::map<std::int16_t, std::string>* ListedRooms = nullptr;
};

// Every broken rule of the fixture's open drawing; empty when all hold.
std::vector<AuditFinding> TakeoffAudit(TakeoffFixture& f, const AuditOptions& options = {});

// The findings one to a line, for a failure message.
std::string DescribeFindings(const std::vector<AuditFinding>& findings);

// Fails the running test with every finding, naming the step after which it ran.
void ExpectAuditClean(TakeoffFixture& f, const std::string& step,
                      const AuditOptions& options = {});
// The same for the findings of one rule: for a drawing whose rooms a test wrote by hand, where
// only what the commands made since is to be checked.
void ExpectRuleClean(TakeoffFixture& f, int rule, const std::string& step,
                     const AuditOptions& options = {});

// A formula's terms at the outer level with their signs, as the audit reads deductions:
// "(a+b)*2-WD1" gives "(a+b)*2" and "-WD1".
std::vector<std::u16string> OuterTerms(const std::u16string& formula);

} // namespace takeofftest
