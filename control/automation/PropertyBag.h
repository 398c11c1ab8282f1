// The control's persisted properties: the exchange interface that the control runs its fixed
// list of properties through, a property bag that holds them between a save and a load, and
// the exchange of the drawing state itself.
//
// The host keeps the control's properties with its form. It asks the control for them as one
// byte block (`PropertyBag::ToBytes`) and hands the same block back when it recreates the
// control (`PropertyBag::FromBytes`). The block is a key/value stream of our own: a magic, a
// format number, then named entries, each with its kind and value, so a block written by an
// older build (fewer properties, an older property version) loads with the missing
// properties at their defaults.
//
// Stream layout (little-endian): "VMPB", u16 format (1), u32 entry count, then per entry:
// u8 kind (1 16-bit, 2 32-bit, 3 boolean, 4 32-bit float, 5 text), u16 name length, the name
// (ASCII), and the value: i16, i32, u8 (0 or 1), f32, or u32 byte length and CP932 bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CDrawSettings;

// One direction of a property exchange. Loading sets each field from the stored value, or its
// default when the store lacks it; saving stores each field; resetting sets every field to
// its default. Loading and resetting both count as loading for the exchange rules.
class PropExchange {
public:
    enum class Mode { Load, Save, Reset };

    virtual ~PropExchange() = default;
    virtual Mode GetMode() const = 0;
    bool IsLoading() const { return GetMode() != Mode::Save; }

    virtual void ExchangeShort(std::string_view name, std::int16_t& value, std::int16_t def) = 0;
    virtual void ExchangeLong(std::string_view name, std::int32_t& value, std::int32_t def) = 0;
    // BOOL fields: loading stores 1 or 0.
    virtual void ExchangeBool(std::string_view name, std::int32_t& value, bool def) = 0;
    virtual void ExchangeFloat(std::string_view name, float& value, float def) = 0;
    // CP932 text.
    virtual void ExchangeText(std::string_view name, std::string& value, std::string_view def) = 0;
};

// Named values in the order they were first stored.
class PropertyBag {
public:
    using Value = std::variant<std::int16_t, std::int32_t, bool, float, std::string>;

    void Set(std::string_view name, Value value);
    // The stored value of `name`; null when there is none.
    const Value* Find(std::string_view name) const;
    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<std::pair<std::string, Value>>& Entries() const { return m_entries; }

    std::vector<std::uint8_t> ToBytes() const;
    // The bag held by a block from ToBytes. A block that is cut short, carries an unknown kind
    // or does not start with the magic gives nothing, with the reason in `error`; nothing of
    // it is taken then, so the control loads its defaults rather than half a bag.
    static std::optional<PropertyBag> FromBytes(std::span<const std::uint8_t> bytes,
                                                std::string* error = nullptr);

private:
    std::vector<std::pair<std::string, Value>> m_entries;
    std::map<std::string, std::size_t, std::less<>> m_index; // name -> entry
};

// The exchange over a bag. A stored value of another kind than the exchange asks for counts
// as missing (the field takes its default).
class PropBagExchange : public PropExchange {
public:
    PropBagExchange(PropertyBag& bag, Mode mode) : m_bag(bag), m_mode(mode) {}
    Mode GetMode() const override { return m_mode; }
    void ExchangeShort(std::string_view name, std::int16_t& value, std::int16_t def) override;
    void ExchangeLong(std::string_view name, std::int32_t& value, std::int32_t def) override;
    void ExchangeBool(std::string_view name, std::int32_t& value, bool def) override;
    void ExchangeFloat(std::string_view name, float& value, float def) override;
    void ExchangeText(std::string_view name, std::string& value, std::string_view def) override;

private:
    PropertyBag& m_bag;
    Mode m_mode;
};

// ---- Property version ----

// Packed: major in bits 16 to 31, revision in bits 8 to 15, minor in bits 0 to 7.
std::uint32_t MakePropVersion(int major, int minor, int revision);
void SplitPropVersion(std::uint32_t packed, std::int16_t& major, std::int16_t& minor,
                      std::int16_t& revision);
// Comparison form: major * 10000 + minor * 100 + revision.
std::uint32_t PropVersionNumber(std::uint32_t packed);

inline constexpr std::uint32_t CurrentPropVersion = 0x00020105; // 2.5.1

// A paper size as exchanged: tenths, rounded half away from zero, held in the 32-bit range.
std::int32_t PaperSizeTenths(double size);

// Runs the persisted properties of the drawing state through `px` in their fixed order,
// preceded by the property version. Loaded values that would index past one of the control's
// tables (a colour index, line type, width number, cursor or selection pen type) or that the
// control cannot work with (a line-type factor below 0.00002, a decimal count outside -5 to
// 5) take the property's default; texts longer than their field are cut at a character
// boundary. The rest of the properties load as stored.
void ExchangeDrawProperties(PropExchange& px, CDrawSettings& s);
