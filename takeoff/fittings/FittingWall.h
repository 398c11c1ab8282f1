// What every fitting command shares: the fitting's opening area and angle from its wall, its
// record on each of its elements, the elements that make one fitting, and the deduction of
// its opening from the wall rows it stands on.
//
// A deduction is all-or-nothing: the caller runs it inside an undo step and takes the step back
// when one wall cannot be deducted, instead of leaving some walls deducted and others not.
#pragma once

#include "document/RoomRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class DocumentControl;

// The opening area in m² of a fitting of width w, height h and adjustment sizes c and d (mm)
// with shape code text `shape`, less the skirting height of wall `wallNo` (its room's skirting
// height, mm) when skirtingFlag is not 0.
double GetFittingOpeningArea(DocumentControl& doc, double w, double h, double c, double d,
                             const std::u16string& shape, std::int16_t skirtingFlag,
                             std::int32_t wallNo);
// An opening area kept with two decimals, as the records hold it.
double RoundOpeningArea(double area);

// The direction of wall line wallNo from its first end point to its second, degrees.
double GetWallAngle(DocumentControl& doc, std::int32_t wallNo);
// The angle a fitting's symbol and text take on a wall of that angle: never upside down.
double FittingAngle(double wallAngle);

// The deduction term of a mark and count: the mark alone for a count of 1, else mark "*" count.
std::u16string FittingTerm(const std::u16string& mark, std::int16_t count);

// Writes the record on each element; false when one of them takes no write.
bool WriteFittingRecord(DocumentControl& doc, std::span<const std::int32_t> elements,
                        const FittingRecord& record);
// The elements on layer "Fits" whose fitting number is `number`, in element order.
std::vector<std::int32_t> FittingElements(DocumentControl& doc, std::int16_t number);

// The variants of the deduction: which family of layers is searched, which rows of the wall
// lead to targets, and how a target's rows take the opening.
enum class DeductionVariant { Plan, Paired, Elevation, Copy };

class WallDeduction {
public:
    WallDeduction(DocumentControl& doc, DeductionVariant variant);

    // Deducts `amount` (m²) with the term from every row that wall figure `wallNo` leads to,
    // once per target, and adds the fitting's number to their deduction lists. False when a
    // row could not be read or written; the rows changed so far stay changed.
    bool Deduct(std::int32_t wallNo, const std::u16string& term, std::int16_t fittingNo,
                double amount);
    // Deducts from slot `slot` of figure `figure` alone, whatever its area (a composite
    // figure's row of the wall's room).
    bool DeductSlot(std::int32_t figure, std::int16_t slot, const std::u16string& term,
                    std::int16_t fittingNo, double amount) {
        return DeductRow(figure, slot, false, term, fittingNo, amount, false);
    }
    // Rewrites the labels of the rows changed through this object, once the deduction holds.
    void RewriteLabels();
    // From now on a row that the amount would take below 0 m² (to the opening's two decimals)
    // is refused: Deduct answers false with nothing of that row written, and WentBelowZero
    // tells this refusal from a failed write.
    void RefuseBelowZero() { m_refuseBelowZero = true; }
    bool WentBelowZero() const { return m_wentBelowZero; }

    // The figures (and their slots) this object changed, in the order changed.
    const std::vector<std::pair<std::int32_t, std::int16_t>>& Changed() const { return m_changed; }

private:
    // Deducts from the row that slot `slot` of `figure` carries, in that figure and then in
    // every other figure of the row on a takeoff layer of either family, shown or hidden: a
    // row is one formula and one quantity whichever of its figures the list, the label or the
    // output file reads. False also for a row whose formula the evaluator cannot read.
    bool DeductRow(std::int32_t figure, std::int16_t slot, bool headerArea,
                   const std::u16string& term, std::int16_t fittingNo, double amount,
                   bool onlyWhenPositive);
    // The deduction written into one figure's slot alone: its quantity is the value of its
    // formula with the term.
    bool DeductFigureSlot(std::int32_t figure, std::int16_t slot, bool headerArea,
                          const std::u16string& term, std::int16_t fittingNo,
                          bool onlyWhenPositive);

    DocumentControl& m_doc;
    DeductionVariant m_variant;
    std::vector<std::pair<std::int32_t, std::int16_t>> m_changed;
    // (figure, slot, fitting number) of every row deducted: a row reached twice for the same
    // fitting (a composite figure's row that is also a target of the wall) takes it once.
    std::vector<std::tuple<std::int32_t, std::int16_t, std::int16_t>> m_done;
    bool m_refuseBelowZero = false;
    bool m_wentBelowZero = false;
};

// The message shown when a fitting does not stand on its wall: its symbol does not cross the
// wall line, or a wall row would be left with less than no area by its opening.
inline constexpr char16_t NotOnWallMessage[] = u"建具が壁上に正しく配置されていません。";
// The message shown when a deduction is refused and nothing was changed.
inline constexpr char16_t DeductionFailedMessage[] =
    u"壁の積算データから建具を差し引けませんでした。変更は元に戻しました。";
// The message shown when a fitting's deduction could not be given back to the wall rows (a
// delete or a data change) and nothing was changed.
inline constexpr char16_t RemovalFailedMessage[] =
    u"壁の積算データから建具の差し引きを戻せませんでした。変更は元に戻しました。";
// The messages shown when the control refused to move or copy a fitting's elements.
inline constexpr char16_t MoveFailedMessage[] = u"建具を移動できませんでした。変更は元に戻しました。";
inline constexpr char16_t CopyFailedMessage[] =
    u"建具をコピーできませんでした。変更は元に戻しました。";
