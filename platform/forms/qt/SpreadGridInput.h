// What a user does to a spreadsheet grid, done with the mouse and key events a user's hand
// would send (for form scripts and tests): the grid and the form then run exactly the
// handlers they run for a person, once each. Each action says why it could not be done
// (an empty text when it was): the grid not shown, no such cell, a hidden column, a locked
// cell, a cell of another kind, an entry the list does not have.
#pragma once

#include <string>
#include <string_view>

namespace forms {

class SpreadGrid;

namespace gridinput {

// A left click on a cell; row 0 clicks a column header, col 0 a row header.
std::string Click(SpreadGrid& grid, int col, int row);
std::string DoubleClick(SpreadGrid& grid, int col, int row);
// Types a text into a text, number or list cell: clicks it, opens it for editing with F2
// unless the click opened it, replaces its text and presses Enter.
std::string TypeText(SpreadGrid& grid, int col, int row, std::u16string_view text);
// Clicks a check box when its state differs from `checked`.
std::string SetChecked(SpreadGrid& grid, int col, int row, bool checked);
// Clicks a button cell.
std::string PressButton(SpreadGrid& grid, int col, int row);
// Opens a drop-down list cell and chooses the entry with that text.
std::string Choose(SpreadGrid& grid, int col, int row, std::u16string_view item);

} // namespace gridinput
} // namespace forms
