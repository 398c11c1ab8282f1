// The fitting openings mode of the takeoff list ("建具開口"): fittings chosen in the fitting
// chooser are deducted from the ticked rows without being placed on a wall. Each cycle chooses
// one fitting, places labels of its mark anywhere on the drawing (each label a fitting with its
// own record) and, at Enter, deducts every label from every ticked row; then the chooser opens
// again, until "終了".
//
// A label is deducted as one term "-" mark per label ("-AW1-AW1" for two), never as "-AW1*2":
// deleting one fitting takes its own term out again, whichever label goes first. A cycle's
// labels change the rows only at its Enter, and only when every row's new formula evaluates;
// otherwise nothing is written and the cycle's labels are taken back.
#pragma once

#include "list/ListMeasureMode.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;
class DocumentControl;

class ListFitsApertureMode : public IListMeasureMode, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"建具開口"; }
    ListFitsApertureMode() = default;
    ~ListFitsApertureMode() override;
    ListFitsApertureMode(const ListFitsApertureMode&) = delete;
    ListFitsApertureMode& operator=(const ListFitsApertureMode&) = delete;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // The opening area (m²) of a fitting of width w, height h and notch sizes c and d (mm) by
    // its shape code; with a room element and the skirting flag set, the room's skirting height
    // is taken off where the shape meets the floor. 0 for a code outside the table.
    static double GetFitsOpeningArea(std::int32_t roomElementNo, double w, double h, double c,
                                     double d, const std::u16string& shape,
                                     std::int16_t skirtingFlag);

    // For the tests: the labels placed in the current cycle.
    const std::vector<std::int32_t>& PlacedLabels() const { return m_placedLabels; }
    std::int32_t TemplateLabel() const { return m_templateLabel; }

private:
    // Opens the chooser for the next fitting; true when the mode ends there.
    bool StartCycle();
    void Click(double x, double y);
    // Deducts the cycle's labels from the rows; false (after the message) when a row's new
    // formula does not evaluate and nothing was written.
    bool Commit();
    void DeletePlaced();
    void StopDrag();
    void Unmark();
    void DeleteTemplate();
    bool End();

    clsCmdGatherViewEx* m_list = nullptr;
    frmCADView* m_view = nullptr;

    std::int16_t m_nRecordNo = 0;
    std::vector<std::u16string> m_cPCodeAry;
    std::vector<std::u16string> m_cSCodeAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::int32_t> m_marked;

    std::u16string m_gcMark;
    double m_gdW = 0.0;
    double m_gdH = 0.0;
    double m_gdC = 0.0;
    double m_gdD = 0.0;
    std::int16_t m_gnHaba = 0;
    std::u16string m_gcType;
    std::int16_t m_gnFitCount = 1;
    double m_dOpeningArea = 0.0;

    std::int32_t m_templateLabel = 0;
    double m_labelPoint[2] = {0.0, 0.0};
    std::vector<std::int32_t> m_placedLabels;
    std::vector<std::int16_t> m_placedFitNos;
    bool m_dragging = false;
    bool m_started = false;
};
