/*
 * Describes a tall, narrow tab page as constant data: one table of controls and one template that
 * points the dialog code to it, handed out by a single accessor. The page reads from top to bottom
 * as a measuring session: free-air curve, modified curve, filled box, curve fitting, then the
 * results. Nothing here computes or reacts. The controls carry plain numbers as ids, so code that
 * reads an edit or writes a result must use the same numbers as the table.
 */
#include "resources/dialog_ts_page.h"

namespace kv {

namespace dialog_ts_page {

using K = plat::ControlKind;
// The style word with no flag set. The rows below spell it out in the last column, which is where
// a flag for a single control would go.
constexpr uint32_t kNone = 0;

// Three buttons share the caption "Get Current Zin"; the id tells which curve is meant: 10140 free
// air, 10102 modified, 10212 filled box. In the modified group each edit stands beside the button
// for its method, volume with Delta V and mass with Delta M. Texts ending in "=?" show until a
// result replaces them. Their ids do not simply run down the columns: the basic column is 1000 to
// 1009, with 1000 + i at y = 215 + 10 i, but the enclosure column goes from 1014 to 1022, while
// 1015 to 1021 form the full T/S column. Writing them in one loop by position would mix up the
// results.
constexpr plat::ControlDef kControls[] = {
    // Free air.
    {K::GroupBox, 104, "Free Air Impedance Curve", 2, 0, 159, 64, kNone},
    {K::Static, 111, "Data Till F = XX.XX Hz,   Zin = XX.XX Ohm", 6, 9, 152, 8, kNone},
    {K::Static, 158, "Re(measured) = XX.XX Ohm", 6, 18, 152, 8, kNone},
    {K::Static, 200, "Re[ohm]", 6, 28, 30, 8, kNone},
    {K::Edit, 10180, "", 6, 37, 30, 11, kNone},
    {K::Static, 201, "Dia[cm]", 40, 28, 30, 8, kNone},
    {K::Edit, 10181, "", 40, 37, 30, 11, kNone},
    {K::Button, 10140, "Get Current Zin", 76, 27, 82, 11, kNone},
    {K::Button, 10135, "Basic TS", 76, 40, 40, 11, kNone},
    {K::Button, 10136, "S-I Model", 118, 40, 40, 11, kNone},
    {K::Static, 10129, "", 6, 52, 152, 8, kNone},
    // Modified curve: test box or added mass.
    {K::GroupBox, 107, "Modified Impedance Curve", 2, 65, 159, 48, kNone},
    {K::Button, 10102, "Get Current Zin", 6, 75, 82, 11, kNone},
    {K::Static, 202, "Test Vb [lt]", 6, 88, 40, 8, kNone},
    {K::Edit, 10184, "", 48, 87, 30, 11, kNone},
    {K::Button, 10150, "TS using Delta V", 82, 87, 76, 11, kNone},
    {K::Static, 203, "Test M [g]", 6, 100, 40, 8, kNone},
    {K::Edit, 10185, "", 48, 99, 30, 11, kNone},
    {K::Button, 10160, "TS using Delta M", 82, 99, 76, 11, kNone},
    // Filled box.
    {K::GroupBox, 124, "Filled Box Impedance Curve", 2, 114, 159, 25, kNone},
    {K::Button, 10212, "Get Current Zin", 6, 124, 74, 11, kNone},
    {K::Button, 10214, "Calculate Qb", 84, 124, 74, 11, kNone},
    // Curve fitting.
    {K::GroupBox, 105, "Automatic Zin Curve-Fitting", 2, 140, 159, 52, kNone},
    {K::CheckBox, 10210, "Fit Motor", 6, 150, 44, 10, kNone},
    {K::ScrollBar, 10211, "", 52, 150, 60, 9, kNone},
    {K::Static, 119, "10 Ph - 90 Am", 114, 151, 46, 8, kNone},
    {K::Static, 1100, "Count", 6, 163, 50, 8, kNone},
    {K::Static, 1101, "Error", 60, 163, 60, 8, kNone},
    {K::Static, 204, "Fl[Hz]", 6, 177, 24, 8, kNone},
    {K::Edit, 10215, "", 30, 176, 40, 11, kNone},
    {K::Static, 205, "Fh[Hz]", 76, 177, 24, 8, kNone},
    {K::Edit, 10216, "", 100, 176, 40, 11, kNone},
    // Pens, clear and print.
    {K::Button, 310, "Pen Colours", 2, 194, 60, 11, kNone},
    {K::Button, 10137, "Clear", 66, 194, 44, 11, kNone},
    {K::Button, 1825, "Print", 114, 194, 47, 11, kNone},
    // Readouts.
    {K::GroupBox, 101, "Basic T/S -------- Enclosure ------- Full T/S ", 2, 206, 159, 112, kNone},
    {K::Static, 1000, "Re[ohm]=?", 5, 215, 52, 8, kNone},
    {K::Static, 1001, "Fs[Hz]=?", 5, 225, 52, 8, kNone},
    {K::Static, 1002, "Zs[ohm]=?", 5, 235, 52, 8, kNone},
    {K::Static, 1003, "Qm=?", 5, 245, 52, 8, kNone},
    {K::Static, 1004, "Qe=?", 5, 255, 52, 8, kNone},
    {K::Static, 1005, "Qt=?", 5, 265, 52, 8, kNone},
    {K::Static, 1006, "Kr=?", 5, 275, 52, 8, kNone},
    {K::Static, 1007, "Xr=?", 5, 285, 52, 8, kNone},
    {K::Static, 1008, "Ki=?", 5, 295, 52, 8, kNone},
    {K::Static, 1009, "Xi=?", 5, 305, 52, 8, kNone},
    {K::Static, 1010, "Fsb[Hz]=?", 58, 215, 50, 8, kNone},
    {K::Static, 1011, "Zsb[ohm]=?", 58, 225, 50, 8, kNone},
    {K::Static, 1012, "Qmb=?", 58, 235, 50, 8, kNone},
    {K::Static, 1013, "Qeb=?", 58, 245, 50, 8, kNone},
    {K::Static, 1014, "Qtb=?", 58, 255, 50, 8, kNone},
    {K::Static, 1022, "Qb=?", 58, 265, 50, 8, kNone},
    {K::Static, 1023, "Fbf[Hz]=?", 58, 275, 50, 8, kNone},
    {K::Static, 1024, "Zbf[ohm]=?", 58, 285, 50, 8, kNone},
    {K::Static, 1015, "Vas[lt]=?", 109, 215, 50, 8, kNone},
    {K::Static, 1016, "Mms[g]=?", 109, 225, 50, 8, kNone},
    {K::Static, 1017, "BL[N/A]=?", 109, 235, 50, 8, kNone},
    {K::Static, 1018, "no[%]=?", 109, 245, 50, 8, kNone},
    {K::Static, 1019, "SPL[dB]=?", 109, 255, 50, 8, kNone},
    {K::Static, 1020, "Le[mH]=?", 109, 265, 50, 8, kNone},
    {K::Static, 1021, "Rms[kg/s]=?", 109, 275, 50, 8, kNone},
    // Semi-inductance model.
    {K::GroupBox, 101, "S-I Model ", 2, 319, 159, 76, kNone},
    {K::Static, 1035, "Fs[Hz]=?", 5, 328, 50, 8, kNone},
    {K::Static, 1036, "Zs[ohm]=?", 5, 337, 50, 8, kNone},
    {K::Static, 1037, "Qm=?", 5, 346, 50, 8, kNone},
    {K::Static, 1038, "Qe=?", 5, 355, 50, 8, kNone},
    {K::Static, 1039, "Qt=?", 5, 364, 50, 8, kNone},
    {K::Static, 1040, "Cp[uF]=?", 58, 328, 50, 8, kNone},
    {K::Static, 1041, "Lp[mH]=?", 58, 337, 50, 8, kNone},
    {K::Static, 1042, "Rp[ohm]=?", 58, 346, 50, 8, kNone},
    {K::Static, 206, "Rss[ohm]", 110, 327, 48, 8, kNone},
    {K::Edit, 1045, "", 110, 335, 48, 10, kNone},
    {K::Static, 207, "Leb[mH]", 58, 357, 48, 8, kNone},
    {K::Edit, 1046, "", 58, 365, 48, 10, kNone},
    {K::Static, 208, "Ke[sH]", 110, 347, 48, 8, kNone},
    {K::Edit, 1047, "", 110, 355, 48, 10, kNone},
    {K::Static, 209, "Le[mH]", 110, 367, 48, 8, kNone},
    {K::Edit, 1048, "", 110, 375, 48, 10, kNone},
};

// The height is exactly used: the last group starts at y = 319 and is 76 tall, which gives 395. A
// row added anywhere means shifting what lies below it and raising this height. The child style
// and the origin (2, 16) place the page under a tab strip.
constexpr plat::DialogTemplate kTemplate{"TAB_MLS_TS",    "",       2, 16, 163, 395, "", 8,
                                         plat::kDlgChild, kControls};

}  // namespace dialog_ts_page

// The template is a compile-time constant, so the reference is valid from program start to end and
// the caller never owns it.
const plat::DialogTemplate& TsPageTemplate() {
  return dialog_ts_page::kTemplate;
}

}  // namespace kv
