// The five network calculators: a resistive L-pad, a Zobel network, an impedance-peak
// equaliser ("notch"), an amplitude-peak equaliser ("bump", a parallel tank in series with the
// load) and first- and second-order lattice all-pass networks. The closed-form designs are
// pure functions (2 pi exact throughout); the modal dialogs read their figures into the
// program-wide CalculatorInputTexts, which keep them between openings and which the value
// dialogs read after a calculator has closed.
#pragma once

#include <cstdint>
#include <string>

#include "numerics/constants.h"
#include "platform/window.h"

namespace kv {

constexpr double kCalculatorTwoPi = kExactTwoPi;

// The design figures as typed, NUL-terminated decimal texts of 11 bytes, "0.00" at start-up
// and never saved. One Re text serves all five calculators (the lattice's "Rload").
struct CalculatorInputTextsRecord {
  char re[11], att[11], le[11], rel[11], fs[11], qm[11], qe[11], ao[11], fl[11], fh[11], alh[11],
      fo[11], q[11];
};
extern CalculatorInputTextsRecord CalculatorInputTexts;
void ResetCalculatorInputTexts();

// The figures as the calculators name them, each on its input text ("Rload" is the lattice's
// name for the Re text). Every range holds 0, the start-up "0.00": a design declines a figure
// of 0 with "Data Error".
enum class CalcFigure : int32_t {
  kRe,
  kRload,
  kAtt,
  kLe,
  kRel,
  kFs,
  kQm,
  kQe,
  kAo,
  kFl,
  kFh,
  kAlh,
  kFo,
  kQ
};
struct CalculatorFigure {
  const char* name;
  char* text;  // its text in CalculatorInputTexts
  double low, high;
  const char* unit;
  double least = 0.0;  // above 0: the smallest value taken other than 0, as the record ranges it
};
const CalculatorFigure& CalculatorFigureOf(CalcFigure figure);
// The one check of a figure's text (an edit's, or its stored input text): "" and the value
// stored when the whole text is one number inside the figure's range, else "<name> <text> Out
// Of Range (<low>-<high> <unit>)", e.g. "Rload 5x Out Of Range (0-1000 ohm)".
std::string CalculatorFigureFault(CalcFigure figure, const std::string& text,
                                  double* value = nullptr);
// The same for the figure's stored input text.
std::string CalculatorTextFault(CalcFigure figure, double* value = nullptr);

// Outcome of a design: 0 designed; 1 an input is zero, negative or no finite number
// ("Data Error"); 2 the bump equations have no valid root ("Unable To Calculate For This Data").
constexpr int32_t kCalcDesigned = 0;
constexpr int32_t kCalcDataError = 1;
constexpr int32_t kCalcNoSolution = 2;
constexpr const char* kCalcDataErrorText = "Data Error";
constexpr const char* kCalcNoSolutionText = "Unable To Calculate For This Data";

// L-pad for a load Re (ohm) and an attenuation att (dB): shunt Rp and series Rs (ohm).
struct LPadDesign {
  double rp = 0, rs = 0;
};
int32_t DesignLPad(double re, double att_db, LPadDesign* out);

// Zobel for a voice coil Re (ohm), Le (mH) with its eddy-current resistance Rel (ohm).
struct ZobelDesign {
  double rz = 0, cz_uf = 0;
};
int32_t DesignZobel(double re, double le_mh, double rel, ZobelDesign* out);

// Series R-L-C across the driver that cancels its impedance peak at Fs (Hz).
struct NotchDesign {
  double rs = 0, ls_mh = 0, cs_uf = 0;
};
int32_t DesignNotch(double fs_hz, double qm, double qe, double re, NotchDesign* out);

// Parallel R-L-C tank in series with a load Re giving a dip of Ao dB at sqrt(Fl Fh) and of
// Al,h dB at Fl and Fh. Computed in 32-bit floats, as the value dialog stores it.
struct BumpDesign {
  double rp = 0, lp_mh = 0, cp_uf = 0;
};
int32_t DesignBump(double re, double ao_db, double fl_hz, double fh_hz, double alh_db,
                   BumpDesign* out);

// Lattice all-pass networks loaded by Rload at Fo (Hz) with the second order's Q: delays (ms),
// equivalent distances at 344 m/s (cm) and the arm components (mH, uF).
struct LatticeDesign {
  double delay0_ms[2], delay_fo_ms[2], distance0_cm[2], distance_fo_cm[2];
  double l1_mh[2], c1_uf[2];
  double l2_mh, c2_uf;  // second order only
};
int32_t DesignLattice(double rload, double fo_hz, double q, LatticeDesign* out);

// The openers: each runs its modal dialog owned by `owner` and returns 0 when it has closed.
int32_t ShowLPadEntry(plat::Hwnd owner);
int32_t ShowZobelEntry(plat::Hwnd owner);
int32_t ShowNotchEntry(plat::Hwnd owner);
int32_t ShowBumpEntry(plat::Hwnd owner);
int32_t ShowLatticeEntry(plat::Hwnd owner);

// The dialog procedures.
plat::LResult LPadEntry(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam);
plat::LResult ZobelEntry(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam);
plat::LResult NotchEntry(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam);
plat::LResult BumpEntry(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam);
plat::LResult LatticeEntry(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

}  // namespace kv
