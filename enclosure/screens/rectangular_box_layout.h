// The rectangular cabinet around a net box volume: the inside front face from the outer face
// and the wall thickness, the port tubes (the single-vent length formula), the driver volume
// for the driver configuration, and the internal depth that holds the net volume, the drivers,
// port 1 and the twelve braces. Pure; the calculator dialog reads the inputs from their storage.
#pragma once

#include <cstdint>

namespace kv {

struct RectangularBoxInputs {
  double vb;        // net volume, litres
  double w, h;      // outer front face, cm
  double t;         // wall thickness, cm
  double bx, by;    // brace cross-section, cm
  double vd;        // driver and extra volume of one driver, litres
  double cr;        // driver cut-out radius, cm
  double p1x, p1y;  // port positions on the inside front face, cm (0: none)
  double p2x, p2y;
  double fb;              // tuning, Hz
  double d;               // port diameter, mm
  double d_two;           // diameter of each of two vents, mm
  int32_t configuration;  // 0 single, 1 and 2 two drivers, 3 four drivers
};

enum RectangularBoxStatus : int32_t {
  kBoxDrawn = 0,           // everything is drawn
  kBoxNotDrawn = 1,        // a non-positive face, brace or wall: only the cleared picture
  kBoxBaffleTooLarge = 2,  // "BOX BAFFLE IS TOO LARGE"
  kBoxDepthTooLarge = 3,   // "BOX DEPTH IS TOO LARGE" with its diagnostics
};

struct RectangularBoxLayout {
  RectangularBoxStatus status = kBoxNotDrawn;
  double wi = 0, hi = 0;          // inside front face, cm (with the wall as entered)
  double t = 0;                   // wall thickness, at most 10 cm
  double vd = 0;                  // driver volume after the configuration factor, litres
  bool port1 = false;             // port 1 placed and dimensioned
  double lp = 0, vp = 0;          // port 1 length (mm) and volume (litres)
  double rp = 0;                  // port radius, cm
  bool port2 = false;             // port 2 placed
  bool two_port_missing = false;  // port 2 placed without a two-vent diameter
  double d2 = 0, l2 = 0, v2 = 0;  // two-port equivalent diameter (mm), length (mm), volume
  double depth = 0;               // internal depth D, cm
  double braces = 0;              // brace volume, litres
};

// Lays out the cabinet; the depth and braces only when the face, braces and wall are usable.
RectangularBoxLayout LayOutRectangularBox(const RectangularBoxInputs& in);

}  // namespace kv
