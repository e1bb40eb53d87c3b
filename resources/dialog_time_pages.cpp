// The templates of the "Time" pages of the crossover and system plot controls: child dialogs
// placed below the tab strip of the container's tab control. The Nodal plot label of row 1 and
// the "Clear Screen" button share id 2011; the label comes first, so texts written to 2011 land
// on the label while the button's clicks arrive as command 2011.
#include "resources/dialog_time_pages.h"

namespace kv {

namespace dialog_time_pages {

using K = plat::ControlKind;

// Five curve rows stand 12 units apart, and the ids follow the rows: row r adds 2 (r - 1) to a
// base, plus 1 for the plot column. Row 3 thus has the FFT labels 2004 and 2005 at y = 46 and the
// boxes 3004 and 3005 one unit higher, at 45. The nodal labels start 10 above the FFT ones but the
// nodal boxes 20 above, because 3010 is the Print button here. Changing one id breaks this
// arithmetic for its row. The plot mode box, 100 units tall from y = 134, runs past the page's end
// at 182, which suits a height that counts the opened list.
constexpr plat::ControlDef kSelectTimePlotsControls[] = {
    {K::GroupBox, 103, "FFT Method", 2, 0, 80, 84, 0},
    {K::Static, 102, "Phasing ?", 24, 10, 32, 8, 0},
    {K::Static, 101, "Plot ?", 57, 10, 24, 8, 0},
    {K::Static, 30, "Curve 1", 5, 22, 24, 8, 0},
    {K::Static, 40, "Curve 2", 5, 34, 24, 8, 0},
    {K::Static, 50, "Curve 3", 5, 46, 24, 8, 0},
    {K::Static, 60, "Curve 4", 5, 58, 24, 8, 0},
    {K::Static, 70, "Curve 5", 5, 70, 24, 8, 0},
    {K::Static, 2000, "In", 41, 22, 14, 8, 0},
    {K::Static, 2002, "In", 41, 34, 14, 8, 0},
    {K::Static, 2004, "In", 41, 46, 14, 8, 0},
    {K::Static, 2006, "In", 41, 58, 14, 8, 0},
    {K::Static, 2008, "In", 41, 70, 14, 8, 0},
    {K::CheckBox, 3000, "", 30, 21, 10, 10, 0},
    {K::CheckBox, 3002, "", 30, 33, 10, 10, 0},
    {K::CheckBox, 3004, "", 30, 45, 10, 10, 0},
    {K::CheckBox, 3006, "", 30, 57, 10, 10, 0},
    {K::CheckBox, 3008, "", 30, 69, 10, 10, 0},
    {K::CheckBox, 3001, "", 56, 21, 10, 10, 0},
    {K::CheckBox, 3003, "", 56, 33, 10, 10, 0},
    {K::CheckBox, 3005, "", 56, 45, 10, 10, 0},
    {K::CheckBox, 3007, "", 56, 57, 10, 10, 0},
    {K::CheckBox, 3009, "", 56, 69, 10, 10, 0},
    {K::Static, 2001, "Yes", 67, 22, 14, 8, 0},
    {K::Static, 2003, "Yes", 67, 34, 14, 8, 0},
    {K::Static, 2005, "Yes", 67, 46, 14, 8, 0},
    {K::Static, 2007, "Yes", 67, 58, 14, 8, 0},
    {K::Static, 2009, "Yes", 67, 70, 14, 8, 0},
    {K::GroupBox, 104, "Nodal Method", 84, 0, 79, 84, 0},
    {K::Static, 105, "Phasing ?", 86, 10, 32, 8, 0},
    {K::Static, 106, "Plot ?", 120, 10, 24, 8, 0},
    {K::Static, 2010, "In", 101, 22, 14, 8, 0},
    {K::Static, 2012, "In", 101, 34, 14, 8, 0},
    {K::Static, 2014, "In", 101, 46, 14, 8, 0},
    {K::Static, 2016, "In", 101, 58, 14, 8, 0},
    {K::Static, 2018, "In", 101, 70, 14, 8, 0},
    {K::CheckBox, 3020, "", 90, 21, 10, 10, 0},
    {K::CheckBox, 3022, "", 90, 33, 10, 10, 0},
    {K::CheckBox, 3024, "", 90, 45, 10, 10, 0},
    {K::CheckBox, 3026, "", 90, 57, 10, 10, 0},
    {K::CheckBox, 3028, "", 90, 69, 10, 10, 0},
    {K::CheckBox, 3021, "", 124, 21, 10, 10, 0},
    {K::CheckBox, 3023, "", 124, 33, 10, 10, 0},
    {K::CheckBox, 3025, "", 124, 45, 10, 10, 0},
    {K::CheckBox, 3027, "", 124, 57, 10, 10, 0},
    {K::CheckBox, 3029, "", 124, 69, 10, 10, 0},
    {K::Static, 2011, "Yes", 135, 22, 14, 8, 0},
    {K::Static, 2013, "Yes", 135, 34, 14, 8, 0},
    {K::Static, 2015, "Yes", 135, 46, 14, 8, 0},
    {K::Static, 2017, "Yes", 135, 58, 14, 8, 0},
    {K::Static, 2019, "Yes", 135, 70, 14, 8, 0},
    {K::Button, 3103, "Sum FFT", 42, 88, 40, 12, 0},
    {K::Button, 3101, "FFT", 2, 88, 38, 12, 0},
    {K::Button, 3108, "Sum Nodal", 84, 102, 54, 12, 0},
    {K::Button, 3107, "Nodal Method", 84, 88, 54, 12, 0},
    {K::ComboBox, 3111, "", 2, 134, 120, 100, plat::kCtlVScroll},
    {K::Static, 107, "Test Frequency", 2, 120, 56, 8, 0},
    {K::Edit, 3109, "", 60, 118, 40, 12, 0},
    {K::Static, 108, "Hz", 102, 120, 12, 8, 0},
    {K::Button, 3106, "Clear Buffer", 42, 102, 40, 12, 0},
    {K::Button, 2011, "Clear Screen", 2, 150, 50, 12, 0},
    {K::Button, 3104, "Test Pulse", 2, 102, 38, 12, 0},
    {K::Button, 3010, "Print", 54, 150, 40, 12, 0},
    {K::Button, 1, "Select Scales", 96, 150, 60, 12, 0},
};

// Eight of these nine ids also occur on the crossover page, so one enum names the controls of
// both, and a control has to be looked up within its own page. Only 3102, the System button, is
// new. Id 2011 has no label in front of it here: a text sent to 2011 would retitle the Clear
// button, so the "Yes" / "No" texts of the crossover rows must not be written to this page.
constexpr plat::ControlDef kSelectSystemTimePlotsControls[] = {
    {K::Static, 107, "Test Frequency", 4, 6, 56, 8, 0},
    {K::Edit, 3109, "", 62, 4, 40, 12, 0},
    {K::Static, 108, "Hz", 104, 6, 12, 8, 0},
    {K::ComboBox, 3111, "", 4, 22, 120, 100, plat::kCtlVScroll},
    {K::Button, 3102, "System", 4, 40, 50, 12, 0},
    {K::Button, 3104, "Test Pulse", 58, 40, 50, 12, 0},
    {K::Button, 2011, "Clear", 4, 56, 50, 12, 0},
    {K::Button, 3010, "Print", 58, 56, 50, 12, 0},
    {K::Button, 1, "Select Scale", 4, 72, 60, 12, 0},
};

// The empty caption and the child style make this a page inside another window. The origin (2, 16)
// leaves the top 16 units to the tab strip. The lowest buttons end at y = 162, so 20 units of the
// height of 182 are still free.
constexpr plat::DialogTemplate kSelectTimePlots{
    "SelectTimePlots", "", 2, 16, 165, 182, "", 8, plat::kDlgChild, kSelectTimePlotsControls};
// Uses the same rectangle as the crossover page although its controls end at y = 84, so both pages
// cover the same area of a container.
constexpr plat::DialogTemplate kSelectSystemTimePlots{
    "SelectSystemTimePlots",       "", 2, 16, 165, 182, "", 8, plat::kDlgChild,
    kSelectSystemTimePlotsControls};

}  // namespace dialog_time_pages

// Hands out a reference to a compile-time constant with static storage. It stays valid for the
// whole run, can be asked for even during the start-up of other static objects, and must not be
// freed or changed by the caller.
const plat::DialogTemplate& SelectTimePlotsTemplate() {
  return dialog_time_pages::kSelectTimePlots;
}
const plat::DialogTemplate& SelectSystemTimePlotsTemplate() {
  return dialog_time_pages::kSelectSystemTimePlots;
}

}  // namespace kv
