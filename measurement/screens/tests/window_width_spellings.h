// The window width as a user types it on a page that converts an impulse with it (the MLS, sweep
// and turntable pages), one table for all three: each text typed key by key into the focused
// width edit, the edit left for "Add dB", the conversion pressed on the identity's impulse.
// Three spellings of 480 samples write the same result byte for byte, at the identity's level;
// the range ends convert at that level too; a text that is no whole number of samples within
// 16..262,143 (a fraction of a sample too) is refused by the conversion with its message,
// nothing written, and refused again when the edit is left, the last accepted width back whole
// and converting as before; a whole width above N - 1 is refused by the conversion alone.
//
// The identity's level by hand: a 24-in-32 word at output level 10 plays +-83,386 x 256 x 10
// (the level table's 83,386 per level in 24 bits, shifted into the top of a 32-bit word); the
// loopback's identity returns the played sequence on the measured channel and the reference on
// the other, and the impulse the pages recover carries twice the played peak. The pages write
// levels in dB of 16-bit units, 2^16 below a 32-bit word:
//   2 x 83,386 x 256 x 10 / 65,536 = 6,514.53, 20 log10(6,514.53) = 76.2777 dB,
// at every frequency, since the identity's impulse is one sample wide. A rectangular window
// holds it whole from 16 samples on (the peak lies 8 samples into a window from sample 52).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace kv::width_spellings {

inline double IdentityLevelDb() {
  return 20.0 * std::log10(2.0 * 83386.0 * 256.0 * 10.0 / 65536.0);
}

// A page under test, its identity run and its window set "Rectangular".
struct WidthPage {
  plat::Hwnd page = nullptr;
  int32_t convert = 0;                              // the conversion's button
  std::vector<std::string> saidOnConverting;        // what a conversion that runs says
  std::function<void()> mark;                       // every level the conversion writes set to 1
  std::function<std::vector<uint8_t>()> bytes;      // the records the conversion writes into
  std::function<double(double hz)> level;           // the converted level at hz
  std::string tooLong;                              // the refusal of a width above N - 1
  // A page that converts a width above N - 1 through the widest it reads instead of refusing
  // it: what that conversion says of the typed width (tooLong then "").
  std::function<std::vector<std::string>(const std::string& typed)> fitted;
  const char* widest = "65535";                     // the widest window the conversion reads
};

constexpr int32_t kWidthEdit = 10149, kAddDbEdit = 10170, kTimeEdit = 10230;
// 480 samples at 48 kHz span 480 x 1000 / 48,000 = 10 ms, shown in 7 characters.
constexpr const char* kTimeOf480 = "10.0000";

inline std::vector<std::string> Said() {
  return plat::ShownMessageTexts();
}

// `typed` key by key into the width edit, then the edit left for "Add dB".
inline void TypeAndLeave(const WidthPage& p, const std::string& typed) {
  ASSERT_TRUE(plat::ReplaceText(p.page, kWidthEdit, typed));
  ASSERT_TRUE(plat::ReplaceText(p.page, kAddDbEdit, "0.0"));
}

// The conversion pressed over marked levels: what it said, and the records after it.
inline std::vector<uint8_t> Convert(const WidthPage& p, std::vector<std::string>* said) {
  p.mark();
  plat::ClearMessageBoxRecord();
  EXPECT_TRUE(plat::PressButton(p.page, p.convert));
  plat::PumpMessages();
  *said = Said();
  return p.bytes();
}

// The whole table on one page.
inline void CheckWidthSpellings(const WidthPage& p) {
  const double level = IdentityLevelDb();
  const double bands[] = {50.0, 1000.0, 15000.0};
  std::vector<std::string> said;

  // Three spellings of 480, each typed and left: kept as typed, one result byte for byte.
  std::vector<uint8_t> at480;
  for (const char* typed : {"480", " 480 ", "4.8e2"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(p, typed));
    ASSERT_TRUE(Said().empty()) << Said()[0];
    EXPECT_EQ(plat::GetDlgItemText(p.page, kWidthEdit), typed);
    EXPECT_EQ(plat::GetDlgItemText(p.page, kTimeEdit), kTimeOf480);
    const std::vector<uint8_t> result = Convert(p, &said);
    ASSERT_EQ(said, p.saidOnConverting);
    for (double hz : bands) EXPECT_NEAR(p.level(hz), level, 0.05) << hz << " Hz";
    if (at480.empty()) at480 = result;
    EXPECT_TRUE(result == at480);
  }

  // The range's ends: the identity whole at its level.
  for (const char* typed : {"16", p.widest}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(p, typed));
    ASSERT_TRUE(Said().empty()) << Said()[0];
    Convert(p, &said);
    ASSERT_EQ(said, p.saidOnConverting);
    for (double hz : bands) EXPECT_NEAR(p.level(hz), level, 0.05) << hz << " Hz";
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(p, "480"));

  // Texts no window can use. Typed and not left, the conversion refuses them and writes
  // nothing, naming the range the edit keeps (16..262,143 samples, N - 1 of the longest
  // sequence); left, the edit refuses them too and "480" comes back whole, converting as
  // before. A whole width above the record's N - 1 = 65,535 the edit keeps, and the conversion
  // refuses with the page's own word (`tooLong`); one above every sequence is refused by both
  // with the range (its window's end once overflowed the sample counter). A width counts
  // samples: one with a fraction is refused on every road, where the conversions once cut it
  // to 480.
  const auto range = [](const char* shown) {
    return std::string("Window Width ") + shown + " Out Of Range (16-262143 samples)";
  };
  const auto atConversion = range;
  const auto whenLeft = range;
  // The time field follows the widths the edit takes as they are typed; a text no key of which
  // made one (`noWidthOnTheWay`) leaves it at 480's time, where the time once followed the
  // number a reader took from the text's start ("-10.000" for "-480", "nan" for "nan").
  const struct {
    const char* typed;
    std::string atConversion;
    std::string whenLeft;  // "": kept
    bool noWidthOnTheWay;
  } refused[] = {
      {"4.8e2x", atConversion("4.8e2x"), whenLeft("4.8e2x"), false},
      {"48 0", atConversion("48 0"), whenLeft("48 0"), false},
      {"480abc", atConversion("480abc"), whenLeft("480abc"), false},
      {"480.5", atConversion("480.5"), whenLeft("480.5"), false},
      {"480.0001", atConversion("480.0001"), whenLeft("480.0001"), false},
      {"4.805e2", atConversion("4.805e2"), whenLeft("4.805e2"), false},
      {"16.5", atConversion("16.5"), whenLeft("16.5"), false},
      {"65534.5", atConversion("65534.5"), whenLeft("65534.5"), false},
      {"nan", atConversion("nan"), whenLeft("nan"), true},
      {"inf", atConversion("inf"), whenLeft("inf"), true},
      {"0", atConversion("0"), whenLeft("0"), true},
      {"-480", atConversion("-480"), whenLeft("-480"), true},
      {"15", atConversion("15"), whenLeft("15"), true},
      {"15.999", atConversion("15.999"), whenLeft("15.999"), true},
      {"", atConversion(""), whenLeft(""), true},
      {"65536", p.tooLong, "", false},
      {"262143", p.tooLong, "", false},
      {"262144", atConversion("262144"), whenLeft("262144"), false},
      {"1e300", atConversion("1e+300"), whenLeft("1e+300"), false},
      {"9999999999", atConversion("1e+10"), whenLeft("1e+10"), false},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string("typed \"") + r.typed + "\"");
    ASSERT_TRUE(plat::ReplaceText(p.page, kWidthEdit, r.typed));
    if (r.noWidthOnTheWay) {
      EXPECT_EQ(plat::GetDlgItemText(p.page, kTimeEdit), kTimeOf480);
    }
    p.mark();
    const std::vector<uint8_t> before = p.bytes();
    if (r.atConversion.empty() && p.fitted) {
      Convert(p, &said);
      EXPECT_EQ(said, p.fitted(r.typed));
      for (double hz : bands) EXPECT_NEAR(p.level(hz), level, 0.05) << hz << " Hz";
    } else {
      EXPECT_TRUE(Convert(p, &said) == before);
      EXPECT_EQ(said, std::vector<std::string>{r.atConversion});
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(p.page, kAddDbEdit, "0.0"));  // the width edit left
    if (r.whenLeft.empty()) {
      EXPECT_TRUE(Said().empty()) << Said()[0];
      EXPECT_EQ(plat::GetDlgItemText(p.page, kWidthEdit), r.typed);
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(p, "480"));
    } else {
      EXPECT_EQ(Said(), std::vector<std::string>{r.whenLeft});
      EXPECT_EQ(plat::GetDlgItemText(p.page, kWidthEdit), "480");
      EXPECT_EQ(plat::GetDlgItemText(p.page, kTimeEdit), kTimeOf480);
    }
    EXPECT_TRUE(Convert(p, &said) == at480);
    EXPECT_EQ(said, p.saidOnConverting);
  }
}

}  // namespace kv::width_spellings
