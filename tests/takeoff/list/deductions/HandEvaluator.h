// A takeoff formula read on its own: numbers, fitting marks with the values worked out by
// hand, + - * / with their precedence and parentheses. It is not the program's evaluator, so
// that a formula in the output file is checked by a second reading.
#pragma once

#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace deductiontest {

class HandEvaluator {
public:
    HandEvaluator(std::u16string text, const std::map<std::u16string, double>& marks)
        : m_text(std::move(text)), m_marks(marks) {}
    bool Value(double& out) {
        out = Sum();
        return m_ok && m_at == m_text.size();
    }

private:
    double Sum() {
        double v = Product();
        while (m_at < m_text.size() && (m_text[m_at] == u'+' || m_text[m_at] == u'-')) {
            const char16_t op = m_text[m_at++];
            const double t = Product();
            v = op == u'+' ? v + t : v - t;
        }
        return v;
    }
    double Product() {
        double v = Term();
        while (m_at < m_text.size() && (m_text[m_at] == u'*' || m_text[m_at] == u'/')) {
            const char16_t op = m_text[m_at++];
            const double t = Term();
            v = op == u'*' ? v * t : v / t;
        }
        return v;
    }
    double Term() {
        if (m_at < m_text.size() && m_text[m_at] == u'(') {
            ++m_at;
            const double v = Sum();
            if (m_at >= m_text.size() || m_text[m_at] != u')') {
                m_ok = false;
                return 0.0;
            }
            ++m_at;
            return v;
        }
        const std::size_t from = m_at;
        while (m_at < m_text.size() &&
               std::u16string_view(u"+-*/()").find(m_text[m_at]) == std::u16string_view::npos) {
            ++m_at;
        }
        const std::u16string term = m_text.substr(from, m_at - from);
        if (const auto mark = m_marks.find(term); mark != m_marks.end()) {
            return mark->second;
        }
        try {
            std::size_t used = 0;
            const double v = std::stod(std::string(term.begin(), term.end()), &used);
            m_ok = m_ok && used == term.size();
            return v;
        } catch (const std::exception&) {
            m_ok = false;
            return 0.0;
        }
    }
    std::u16string m_text;
    const std::map<std::u16string, double>& m_marks;
    std::size_t m_at = 0;
    bool m_ok = true;
};

} // namespace deductiontest
