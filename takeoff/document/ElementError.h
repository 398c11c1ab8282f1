// The error a shared drawing routine raises when a control call it relies on fails (an element
// number that names no element, an element of another type): the routine ends there and its
// caller's error handling decides, as for any run-time error of a command.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class ElementError : public std::runtime_error {
public:
    ElementError(const char* what, std::int32_t elementNo)
        : std::runtime_error(std::string(what) + " " + std::to_string(elementNo)),
          m_elementNo(elementNo) {}
    std::int32_t ElementNo() const { return m_elementNo; }

private:
    std::int32_t m_elementNo;
};
