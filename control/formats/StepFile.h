// A STEP Part 21 exchange file held in memory: its header texts and the instances of its data
// section, each a list of entity parts ("#10=LINE(...)" has one, "#10=(A() B())" several) with
// their parameters. Parsing checks the syntax only; what the entities mean is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct StepValue {
    enum class Kind { Null, Omitted, Number, String, Enum, Ref, List, Typed };
    Kind m_Kind = Kind::Null;
    double m_Number = 0.0;
    std::string m_Text; // string (decoded to CP932), enumeration, or the type of a typed value
    std::uint64_t m_Ref = 0;
    std::vector<StepValue> m_Items; // list items, or the one value of a typed value

    bool IsRef() const { return m_Kind == Kind::Ref; }
    bool IsList() const { return m_Kind == Kind::List; }
};

struct StepPart {
    std::string m_Name;
    std::vector<StepValue> m_Params;
};

struct StepEntity {
    std::uint64_t m_Id = 0;
    std::vector<StepPart> m_Parts;

    // The part of that name, or null.
    const StepPart* Part(std::string_view name) const;
    bool Has(std::string_view name) const { return Part(name) != nullptr; }
};

struct StepFile {
    std::vector<std::string> m_Description; // FILE_DESCRIPTION's texts
    std::vector<StepEntity> m_Entities;     // in file order
    std::unordered_map<std::uint64_t, std::size_t> m_Index;

    const StepEntity* Get(std::uint64_t id) const;
    const StepEntity* Get(const StepValue& ref) const;
};

// Parses the text of a Part 21 file. False on a syntax error, nesting deeper than a sane bound,
// or a repeated instance number.
bool ParseStepFile(std::string_view text, StepFile& file);

// A string parameter as it is written in the file, from CP932 text: quotes doubled, and
// everything outside printable ASCII as \X2\ UTF-16 runs.
std::string StepEncodeString(std::string_view cp932);
