// The dipole frames of the tests: a 25 cm woofer on a frame of the test's choosing, the polar
// store at its start values and the run indices at 0, and the frame's ducts written here as
// uniform lines ending in a baffled opening (line_fixture.h), so that each opening's share of
// the cone's volume velocity comes from the textbook line, not from the code.
#pragma once

#include <cmath>
#include <complex>

#include "baffle/diffraction_options.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/tests/line_fixture.h"

namespace kv::testing {

struct FrameDesign {
  double width = 0.3;   // m, side of the square duct
  double length = 0.4;  // m, whole frame (the U-frame's channel)
  double rear = 0.2;    // m, the H-frame's rear duct
  double stuffing = 0.0;
};

// The share of the cone's volume velocity that leaves a duct of length l (0: the cone itself),
// its input impedance, at w with the speed of sound c.
inline LineCircuit FrameDuct(const FrameDesign& frame, double l, double sd, double c, double w) {
  if (l == 0.0) return {0.0, 1.0};
  const double area = frame.width * frame.width;
  return LineAt(LineDesign{l, frame.stuffing, area / sd}, sd, c, w);
}

// The front and rear duct lengths of a frame (the U-frame's front is the cone: 0).
inline double FrontDuct(DipoleFrame kind, const FrameDesign& f) {
  return kind == DipoleFrame::U ? 0.0 : f.length - f.rear;
}
inline double RearDuct(DipoleFrame kind, const FrameDesign& f) {
  return kind == DipoleFrame::U ? f.length : f.rear;
}

class DipoleTest : public LineBoxTest {
 protected:
  void SetUp() override {
    LineBoxTest::SetUp();
    ResetDiffractionOptions();
    DipolePolarRunIndex[0] = DipolePolarRunIndex[1] = 0;
    for (int32_t b = 0; b < 10; ++b)
      for (int32_t w = 0; w < kEnclosureSlotWords; ++w)
        DipolePolarStore[b][w] = w < 758 ? 90.0f : 0.0f;
    woofer_.fs = 30.0;
    woofer_.qms = 5.0;
    woofer_.qes = 0.4 * woofer_.qms / (woofer_.qms - 0.4);
    SetVented(woofer_);
    SetFrame(FrameDesign{});
    PolarFrequency(100.0);
    Text(Driver(), kFieldPolarPlotOffset, 0.0);
  }
  void TearDown() override {
    ResetDiffractionOptions();
    LineBoxTest::TearDown();
  }

  void SetFrame(const FrameDesign& f) {
    Text(Driver(), kFieldDipoleWidth, f.width);
    Text(Driver(), kFieldLineLength, f.length);
    Text(Driver(), kFieldDipoleRearLength, f.rear);
    Text(Driver(), kFieldLineStuffing, f.stuffing);
  }
  void PolarFrequency(double f) { Text(Driver(), kFieldTimePolarFrequency, f); }

  const VentedDesign& Woofer() const { return woofer_; }

  VentedDesign woofer_;
};

}  // namespace kv::testing
