// The document's view of a drawing control: element user data through the control's element
// object (GetDrawElement), masks and groups through the control's own members, the drawing's
// own user data, the element lists and the layer members through the shell's VelmoraAccess.
// The view form installs one over its control as the current document.
#pragma once

#include "document/DocumentControl.h"

class VelmoraAccess;

class VelmoraDocumentControl final : public DocumentControl {
public:
    explicit VelmoraDocumentControl(VelmoraAccess& access) : m_access(access) {}

    // The control's members this view is made over (file and edit members for the routines
    // that need more than the document's view).
    VelmoraAccess& Access() { return m_access; }

    bool ElementExists(std::int32_t number) override;
    std::int16_t ElementType(std::int32_t number) override;
    std::int16_t ElementLayer(std::int32_t number) override;
    std::vector<std::int32_t> DrawElements() override;
    std::vector<std::int32_t> LayerElements(std::int16_t layer) override;
    bool GetElementAttr(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                        std::int16_t& lineWidth, std::int16_t& layer) override;
    bool SetElementAttr(std::int32_t number, std::int16_t color, std::int16_t lineType,
                        std::int16_t lineWidth, std::int16_t layer) override;
    std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t> types,
                                             std::span<const std::int16_t> layers) override;
    std::int32_t GroupElementNo(const std::u16string& name) override;
    void SetCurrentGroup(const std::u16string& name) override;
    bool PushAttr() override;
    bool PopAttr() override;
    UserAreaBytes ReadElementArea(std::int32_t number) override;
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override;
    UserAreaBytes ReadDrawingArea() override;
    bool WriteDrawingBytes(std::int32_t position, std::span<const std::uint8_t> bytes) override;
    bool SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active, bool visible,
                        bool selectable) override;
    bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active, bool& visible,
                        bool& selectable) override;
    bool SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                          bool selectable) override;
    bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                          bool& visible, bool& selectable) override;
    std::u16string TextFont() override;
    void SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                           std::int16_t lineColor) override;
    void SetLineColor(std::int16_t lineColor) override;
    void SetTextAttributes(std::int16_t color, std::int32_t height, std::int32_t width,
                           const std::u16string& font, std::int16_t frameColor,
                           std::int16_t frameType) override;
    void SetHatchInfo(const std::u16string& patternFile, const std::u16string& pattern,
                      double angle, double scale) override;
    void ApplyViewSettings(const DrawingSettingsPlan& plan) override;

private:
    VelmoraAccess& m_access;
};
