// Defaults of the driver record and of the layouts it shares with the project record.
#include "records/driver_record.h"
#include "records/driver_record_texts.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/enclosure_box_texts.h"
#include "records/record_text.h"

namespace kv {
namespace {

void SetDriverCircuitDefaults(CircuitImage& image, const DriverDefaultSources& working) {
  CircuitSchematicBlock& s = image.schematic;
  s.node_count = 0;
  s.element_count = 0;
  s.wire_count = 0;
  for (CadValueRecord& v : s.values) SetDefaultCadValueRecord(v);
  // The polar slots (and the records after the horizontal set) start without data.
  auto clear_polar = [&s](int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r) {
      s.values[r].parameters[14] = 0.0f;
      FillWords(s.values[r].transfer_real, -150.0f);
      FillWords(s.values[r].transfer_imag, -150.0f);
    }
  };
  clear_polar(216, 255);
  clear_polar(kPolarVerticalBase, kPolarVerticalBase + kPolarAngles - 1);
  std::memset(s.wires, 0, sizeof s.wires);
  std::memset(&s.joints, 0, sizeof s.joints);
  std::memset(s.elements, 0, sizeof s.elements);
  for (CadElementRecord& e : s.elements) {
    e.node1 = -1;
    e.node2 = -1;
  }
  FillWords(s.optimize_flags, 0);
  FillTexts(image.node_texts, "*");
  CopyWords(image.slot_driver_kinds, working.slot_driver_kinds);
  CopyWords(image.slot_on_flags, working.slot_on_flags);
  CopyFieldText(image.filter_high_frequency, "550.0");
  CopyFieldText(image.filter_low_frequency, "50.0");
  const int32_t selections[4] = {2, 3, 2, 3};
  CopyWords(image.designer_selections, selections);
  CopyFieldText(image.spare_text, "0.0");
  FillWords(image.spare_words, 0);
}

}  // namespace

void SetDefaultMeasurementSettingsBlock(MeasurementSettingsBlock& b,
                                        const int32_t (&selections_a)[5],
                                        const int32_t (&selections_b)[3]) {
  CopyFieldText(b.text_a, "1000.0");
  CopyFieldText(b.text_b, "400.0");
  CopyFieldText(b.text_c, "2.0");
  CopyWords(b.selections_a, selections_a);
  SetTexts(b.texts, {"180.0", "0.00", "6.10", "5.00", "5", "0.0", "0.0", "500.0", "30.0", "12.0",
                     "3000.0", "18.0", "0.0"});
  CopyFieldText(b.spare_text_a, "0.0");
  FillWords(b.levels, 12.0f);
  for (auto& pair : b.pairs) {
    pair[0] = 10;
    pair[1] = 50000;
  }
  std::memset(b.spare_a, 0, sizeof b.spare_a);
  CopyWords(b.selections_b, selections_b);
  CopyFieldText(b.text_d, "30000");
  CopyFieldText(b.text_e, "0.0");
  CopyFieldText(b.spare_text_b, "0.0");
  FillWords(b.zeros, 0);
  const int32_t switches[10] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  CopyWords(b.switches, switches);
}

MeasurementPageTexts DriverDefaultSources::BuiltInMeasurementPageTexts() {
  MeasurementPageTexts t;
  std::memset(&t, 0, sizeof t);
  SetDefaultMeasurementSettingsBlock(t.settings, {0, 0, 0, 0, 0}, {0, 0, 0});
  return t;
}

BlCasDialogValues DriverDefaultSources::BuiltInBlCasDialogValues() {
  BlCasDialogValues v;
  std::memset(&v, 0, sizeof v);
  const char* texts[4] = {"2.50", "20.00", "2", "40.0"};
  for (int i = 0; i < 4; ++i) CopyFieldText(v.pairs[i].text, texts[i]);
  CopyFieldText(v.step_text, "0.000125");
  return v;
}

void SetDefaultBaffleOutline(BaffleImage& b) {
  for (BaffleNode& n : b.nodes) {
    n.x = n.y = n.x_copy = n.y_copy = 0.0f;
  }
  const float corners[4][2] = {{0.0f, 0.0f}, {50.0f, 0.0f}, {50.0f, 80.0f}, {0.0f, 80.0f}};
  for (int i = 0; i < 4; ++i) {
    b.nodes[i].x = corners[i][0];
    b.nodes[i].y = corners[i][1];
  }
  b.node_count = 4;                        // the working record's node count
  b.points[0] = {25.0f, 30.0f, 0.0f, 1};  // DR1
  for (int i = 1; i <= 3; ++i) b.points[i] = {0.0f, 0.0f, 0.0f, 0};  // DR2 .. DR4
  b.points[4] = {25.0f, 55.0f, 0.0f, 1};                             // MK
  b.closed_state = 2;
  b.selected_node = 1;
  b.edit_mode = 8;
  CopyFieldText(b.label_text, "1");
  FillWords(b.words, 0);
}

void CopyBaffleIntoImage(const BaffleImage& working, BaffleImage& image) {
  const int32_t kept_1536 = image.node_count;
  std::memcpy(&image, &working, sizeof image);
  image.node_count = kept_1536;
  image.image_node_count = working.node_count;
}

void SetDefaultTurntablePolarData(TurntablePolarData& d) {
  for (int32_t a = 0; a < kTurntableAngleSlots; ++a) {
    for (int32_t i = 0; i < kTurntablePoints; ++i) {
      d.horizontal_complex[a][i] = {1e-6f, 0.0f};
      d.vertical_complex[a][i] = {1e-6f, 0.0f};
      d.horizontal_db[a][i] = 0.0f;
      d.vertical_db[a][i] = 0.0f;
    }
  }
  for (auto& curve : d.result_curves) FillWords(curve, -50.0f);
  FillWords(d.state_words, 0);
}

bool TurntableRowMeasured(const TurntablePolarData& data, bool horizontal, int32_t slot) {
  if (slot < 0 || slot >= kTurntableAngleSlots) return false;
  const float* db = (horizontal ? data.horizontal_db : data.vertical_db)[slot];
  const ComplexFloat* complex = (horizontal ? data.horizontal_complex : data.vertical_complex)[slot];
  bool defaults = true, fill = true;
  for (int32_t i = 0; i < kTurntableGridPoints && (defaults || fill); i++) {
    defaults = defaults && db[i] == 0.0f && complex[i].re == 1e-6f && complex[i].im == 0.0f;
    fill = fill && db[i] == kTurntableFillLevelDb && complex[i].im == 0.0f;
  }
  return !defaults && !fill;
}

void FindTurntableMeasuredRows(const TurntablePolarData& data, TurntableMeasuredRows& out) {
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t slot = 0; slot < kTurntableAngleSlots; slot++)
      out.rows[plane][slot] = TurntableRowMeasured(data, plane == 0, slot);
}

bool AnyTurntableRowMeasured(const TurntableMeasuredRows& measured) {
  for (const auto& plane : measured.rows)
    for (const bool row : plane)
      if (row) return true;
  return false;
}

namespace {

// The needed angles of one plane that hold no measurement, runs of 10-degree steps joined:
// "10 To 30, 330 To 350"; "" when none.
std::string PlaneAnglesNotMeasured(const bool needed[kTurntableAngleSlots],
                                   const bool measured[kTurntableAngleSlots]) {
  auto missing = [&](int32_t slot) {
    return slot < kTurntableAngleSlots && needed[slot] && !measured[slot];
  };
  std::string text;
  for (int32_t slot = 0; slot < kTurntableAngleSlots; slot++) {
    if (!missing(slot)) continue;
    int32_t last = slot;
    while (missing(last + 2)) last += 2;
    if (!text.empty()) text += ", ";
    text += std::to_string(5 * slot);
    if (last != slot) text += " To " + std::to_string(5 * last);
    slot = last;
  }
  return text;
}

}  // namespace

std::string TurntableAnglesNotMeasured(const bool needed[2][kTurntableAngleSlots],
                                       const TurntableMeasuredRows& measured) {
  const std::string h = PlaneAnglesNotMeasured(needed[0], measured.rows[0]);
  const std::string v = PlaneAnglesNotMeasured(needed[1], measured.rows[1]);
  if (h.empty() && v.empty()) return "";
  std::string text;
  if (!h.empty()) text = "Horizontal " + h;
  if (!v.empty()) text += (h.empty() ? "" : " And ") + std::string("Vertical ") + v;
  return text + " Degrees";
}

void SetStartupDriverDiameter(DriverRecord& record, int32_t slot) {
  static constexpr const char* kDiameters[6] = {"25.00", "20.00", "13.00", "8.0", "6.00", "25.0"};
  if (slot < 0 || slot > kDriverSlotDefault) return;
  CopyFieldText(record.parameters.diameter, kDiameters[slot]);
}

bool HasDriverCheckWords(const DriverRecord& record) {
  const CadElementRecord& last = record.circuit.schematic.elements[kCadMaxElements - 1];
  return last.node1 == -1 && last.node2 == -1;
}

int32_t SetDefaultDriverRecord(DriverRecord& r, const DriverDefaultSources& working,
                               int32_t& data_state_flag) {
  // The notes: ten "#" characters, terminated, so that no earlier driver's notes show behind
  // them.
  CopyFieldText(r.notes, "##########");

  DriverParameterTexts& p = r.parameters;
  CopyFieldText(p.re, "6.0");
  CopyFieldText(p.qe, "0.0");
  CopyFieldText(p.qt, "0.0");
  CopyFieldText(p.le, "1.0");
  CopyFieldText(p.bl, "10.0");
  CopyFieldText(p.eddy_r, "60.0");
  CopyFieldText(p.power, "0.0");
  CopyFieldText(p.efficiency, "90.0");
  CopyFieldText(p.qm, "0.0");
  CopyFieldText(p.vas, "100.0");
  CopyFieldText(p.diameter, "25.0");
  CopyFieldText(p.area, "0.0");
  CopyFieldText(p.xmax, "0.0");
  CopyFieldText(p.moving_mass, "0.0");
  CopyFieldText(p.fs, "0.0");
  CopyFieldText(p.offset, "0.0");
  CopyFieldText(p.gap_height, "0.0");
  CopyFieldText(p.coil_height, "0.0");
  CopyFieldText(p.rvc, "1.00");
  CopyFieldText(p.rmt, "0.280");
  CopyFieldText(p.rtot, "1.280");
  CopyFieldText(p.ktmp, "0.00393");
  CopyFieldText(p.magnet_type, "Alnico 5");
  CopyFieldText(p.zmin, "8.0");
  CopyFieldText(p.pin, "1.0");
  CopyFieldText(p.rgen, "0.0");
  CopyFieldText(p.unnamed, "0.0");
  CopyFieldText(p.ribbon_width, "0.0");
  CopyFieldText(p.ribbon_height, "0.0");
  CopyFieldText(p.driver_type, "Woofer");
  CopyFieldText(p.driver_model, " Driver");
  SetTexts(r.transfer_function_texts,
           {"50.0", "5500.0", "12.0", "120.00", "-3.20", "10000.0", "0.0", "5.10"});
  SetTexts(r.import_adjust_texts, {"0.0", "0.0"});
  SetTexts(r.impedance_model_texts,
           {"1.0", "60.0", "40.0", "50.0", "100.0", "20.0", "300.0", "7.00", "1200.0", "5.00",
            "110.0", "0.0062", "0.7140", "0.0242", "0.6180"});
  SetTexts(r.amplitude_model_texts, {"100.0", "1000.0", "2-nd order", "3-rd order"});

  DriverRecordCurves& c = r.curves;
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    c.spl_db[i] = 90.0f;
    c.spl_phase[i] = 0.0f;
    c.spl_real[i] = 1.0f;
    c.spl_imag[i] = 0.0f;
    c.impedance[i] = 8.0f;
    c.impedance_phase[i] = 0.0f;
    c.impedance_real[i] = 8.0f;
    c.impedance_imag[i] = 0.0f;
  }

  r.spl_complex_valid = 0;
  r.transform_state = 0;
  r.impedance_complex_valid = 0;
  r.import_source = 0;
  r.transfer_factor = 1.0f;
  r.crossover_active = 0;
  r.eq_switch = 0;
  FillWords(r.nonlinearity_switches, 1);
  FillWords(r.model_switches, 0);
  r.motor_model = 0;
  r.spare_word_25848 = 0;

  // Design state; the enclosure plot selection words are not written.
  r.amplitude_model_count = 0;
  FillWords(r.amplitude_level_a, 4.0f);
  FillWords(r.amplitude_level_b, 4.0f);
  for (auto& text : r.amplitude_frequency_texts) FormatFieldText(text, sizeof text, "%.1f", 1000.0);
  CopyFieldText(r.polar_plot_offset, "0.00");
  const float voice_coil[7] = {0.099f, 0.252f, 5.37f, 508.7f, 379.3f, 101.3f, 58.8f};
  CopyWords(r.voice_coil_model_values, voice_coil);
  FillWords(r.mounting_position, 0.0f);
  r.time_polar_switch = 1;
  r.design_tab_switch_a = 0;
  r.family_switch_a = 0;
  r.cad_auto_mode = working.cad_auto_mode;
  FillWords(r.spare_words_27492, 0);
  r.voice_coil_model = 0;
  r.driver_plot_mode = 0;
  FillWords(r.transform_switches, 0);
  SetTexts(r.enclosure_box_texts, {"180.0", "284.0", "10.0", "10.0", "10.0", "10.0", "0.0", "30.0",
                                   "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"});
  r.horn_type = 0;
  CopyFieldText(r.dipole_w, "0.0");
  CopyFieldText(r.dipole_l, "0.0");
  CopyFieldText(r.vent_vb1, "120.0");
  CopyFieldText(r.vent_fb1, "27.0");
  FillTexts(r.vent_values, "0.0");
  CopyFieldText(r.port_diameter, "100.0");
  FillTexts(r.vent_diameters, "100.0");
  SetTexts(r.vent_xy, {"110.0", "71.0"});
  FillTexts(r.enclosure_calculator_dimensions, "0.0");
  r.band_pass_switch = 0;
  CopyFieldText(r.sealed_reference_value, "3.0");
  SetTexts(r.rectangular_box_values,
           {"80.0", "80.0", "22.5", "22.5", "22.5", "55.0", "55.0", "22.5", "55.0", "55.0"});
  r.mic_distance = 100.0f;
  r.include_box_diffraction = 0;
  CopyFieldText(r.hyperbolic_corner, "20.0");
  const float vent_factors[4] = {75.0f, 50.0f, 25.0f, 1.0f};
  CopyWords(r.vent_calculator_factors, vent_factors);
  FillWords(r.spare_words_28116, 0);
  r.isobaric_pair = 0;
  r.driver_configuration = 0;
  r.impedance_model_type = 0;
  r.design_tab_switch_b = 1;
  FillWords(r.spare_words_28156, 0);
  FillWords(r.design_tab_switches, 1);
  SetTexts(r.time_response_texts, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0",
                                   "0.0", "0.0", "0.0", "0.0"});
  SetTexts(r.crossover_designer_texts,
           {"1000.0", "2.00", "0.40", "2000.0", "500.0", "1.417", "0.333"});
  SetTexts(r.filter_designer_texts, {"20000.0", "0.02", "8.0", "0.333", "1.420"});
  SetTexts(r.crossover_frequency_texts, {"30.0", "300.0", "3000.0", "30000.0", "0.0", "0.0"});
  CopyFieldText(r.spare_text_28537, "0.00");
  FillWords(r.spare_words_28560, 0);
  CopyFieldText(r.report_scale_text, "80 %");
  r.report_scale = working.report_scale;
  r.orientation = working.orientation;
  CopyFieldText(r.printout_x_offset, "200");
  CopyFieldText(r.printout_y_offset, "200");
  CopyFieldText(r.printout_third_text, "65536");
  CopyFieldText(r.spare_text_28693, "0.00");
  FillWords(r.spare_words_28716, 0);
  CopyWords(r.printout_scale_rows, working.printout_scale_rows);
  SetTexts(r.box_plot_scale_texts,
           {"90", "5", "1.0", "10", "0.5", "2", "1", "1", "0", "1", "2", "50", "0.2", "60.00"});
  const int32_t time_domain[5] = {1, 1, 1, 0, 0};
  CopyWords(r.time_domain_switches, time_domain);
  CopyFieldText(r.time_polar_frequency, "10.00");
  CopyFieldText(r.impulse_duration, "1.0");
  CopyFieldText(r.spare_text_28994, "0.00");
  FillWords(r.spare_words_29016, 0);
  CopyWords(r.range_codes, working.range_codes);
  SetTexts(r.cad_scale_texts,
           {"90", "5", "1.0", "10", "0.5", "2", "1", "1", "0", "1", "2", "50", "0.2", "60.00"});
  CopyWords(r.plot_mode_words, time_domain);  // 1, 1, 1, 0, 0
  CopyFieldText(r.plot_text, "100.00");
  CopyFieldText(r.time_response_text, "1.0");
  CopyFieldText(r.spare_text_29310, "0.00");
  FillWords(r.spare_words_29332, 0);

  SetDriverCircuitDefaults(r.circuit, working);

  // Settings of other screens; the baffle image is not written.
  SetTexts(r.optimizer_target_texts, {"4500.0", "450.0", "20.0", "15000.0", "0.0", "0.0", "0.0",
                                      "0.0", "6.0", "10.0", "4.0"});
  r.target_selections[0] = 2;
  r.target_selections[1] = 3;
  CopyFieldText(r.optimizer_text_a, "100.0");
  CopyWords(r.ripple1, working.ripple_values[0]);
  CopyFieldText(r.ripple1_frequency, "500.0");
  CopyWords(r.ripple2, working.ripple_values[1]);
  CopyFieldText(r.ripple2_frequency, "2500.0");
  CopyWords(r.ripple3, working.ripple_values[2]);
  CopyFieldText(r.optimizer_text_b, "6.0");
  FillWords(r.spare_words_2126292, 0);
  SetTexts(r.rectangular_box_texts, {"5.0", "4.5", "3.0", "4.0", "12.0", "10.0", "10.0", "*", "*"});
  CopyFieldText(r.spare_text_2126471, "0.0");
  FillWords(r.spare_words_2126492, 0);
  r.measurement_page_texts = working.measurement_page_texts;
  for (int i = 0; i < 19; ++i) {
    CopyFieldText(r.volterra_texts[i], FieldText(working.volterra_texts[i]));
  }
  CopyWords(r.volterra_switches, working.volterra_switches);
  for (auto& curve : r.volterra_curves) FillWords(curve, 0.0f);
  CopyFieldText(r.spare_text_2142720, "0.0");
  FillWords(r.spare_words_2142740, 0);
  r.bl_cas_dialog_values = working.bl_cas_dialog_values;
  CopyWords(r.digital_filter_selections, working.digital_filter_selections);
  CopyWords(r.digital_equalizer_selections, working.digital_equalizer_selections);
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    r.calibration_first[i][0] = r.calibration_first[i][1] = 0.0f;
    r.calibration_second[i][0] = r.calibration_second[i][1] = 0.0f;
  }
  CopyFieldText(r.calibration_name_first, "");
  CopyFieldText(r.calibration_name_second, "");
  CopyFieldText(r.spare_text_2155564, "0.0");
  FillWords(r.spare_words_2155584, 0);

  SetDefaultTurntablePolarData(r.turntable);

  data_state_flag = 1;
  return 0;
}

// The ranges: what a drive unit can physically be, with room for the largest units built
// (a 10 m ribbon, 100 m^3 of Vas) and 0 for "not given". Pin stops where the enclosure
// simulations stop (10 kW); Ktmp is copper's 0.00393 with room for other conductors. The
// quantities the Thiele-Small relations divide by take nothing below the last digit the TS
// wizard writes them with (Qe and Qt "%.4f", BL, the mass and Fs "%.3f"), Re and Vas a
// thousandth of their unit, and the piston's diameter and area the 0.01 cm and cm^2 below
// which a piston is none. So do the thermal model's positive terms (Rvc, Rmt, Rtot and Zmin a
// thousandth of their unit, Ktmp, which it divides by, 0.0001), Xmax, which the motor's
// terms divide by (0.01 mm), Rel, which the Zobel divides by and the impedance model takes as
// its Ze (0.001 ohm), and the nominal power (0.001 W). Pin, whose small-signal drive of a
// microwatt is meaningful, takes 0 or a microwatt up: a vanishing drive is none. The
// efficiency, the gap, the coil height, the source resistance and the ribbon keep 0: each is a
// meaningful 0 or one nothing divides by; so does Le, which only scales (a vanishing Le gives a
// Zobel capacitor its own range names).
#define KV_TEXT(member) offsetof(DriverParameterTexts, member)
constexpr DriverTextRange kDriverTextRanges[kDriverTextRangeCount] = {
    {"DC Resistance", KV_TEXT(re), 0.0, 1000.0, "ohm", 0.001},
    {"Electrical Qe", KV_TEXT(qe), 0.0, 1000.0, "", 0.0001},
    {"Total Qt", KV_TEXT(qt), 0.0, 1000.0, "", 0.0001},
    {"VC Inductance", KV_TEXT(le), 0.0, 1000.0, "mH"},
    {"Force Factor", KV_TEXT(bl), 0.0, 1000.0, "T m", 0.001},
    {"Eddy Resistance", KV_TEXT(eddy_r), 0.0, 100000.0, "ohm", 0.001},
    {"Nominal Power", KV_TEXT(power), 0.0, 100000.0, "W", 0.001},
    {"Efficiency 1W/1m", KV_TEXT(efficiency), 0.0, 200.0, "dB"},
    {"Mechanical Qm", KV_TEXT(qm), 0.0, 1000.0, "", 0.0001},
    {"Compliance Volume", KV_TEXT(vas), 0.0, 100000.0, "litres", 0.001},
    {"Effective Diameter", KV_TEXT(diameter), 0.0, 1000.0, "cm", 0.01},
    {"Piston Area", KV_TEXT(area), 0.0, 800000.0, "cm^2", 0.01},
    {"Max Linear Excursion", KV_TEXT(xmax), 0.0, 1000.0, "mm", 0.01},
    {"Dynamic Mass", KV_TEXT(moving_mass), 0.0, 100000.0, "g", 0.001},
    {"Free Air Resonance", KV_TEXT(fs), 0.0, 20000.0, "Hz", 0.001},
    {"Acoustic Offset", KV_TEXT(offset), -1000.0, 1000.0, "mm"},
    {"Magnetic Gap", KV_TEXT(gap_height), 0.0, 1000.0, "mm"},
    {"Voice Coil Height", KV_TEXT(coil_height), 0.0, 1000.0, "mm"},
    {"Thermal Resistance Rvc", KV_TEXT(rvc), 0.0, 1000.0, "deg C/W", 0.001},
    {"Thermal Resistance Rmt", KV_TEXT(rmt), 0.0, 1000.0, "deg C/W", 0.001},
    {"Thermal Resistance Rtot", KV_TEXT(rtot), 0.0, 1000.0, "deg C/W", 0.001},
    {"Resistance Increase Ktmp", KV_TEXT(ktmp), 0.0, 1.0, "1/deg C", 0.0001},
    {"Minimum Impedance", KV_TEXT(zmin), 0.0, 1000.0, "ohm", 0.001},
    {"Input Power", KV_TEXT(pin), 0.0, 10000.0, "W", 1e-6},
    {"Source Resistance", KV_TEXT(rgen), 0.0, 1000.0, "ohm"},
    {"Ribbon Width", KV_TEXT(ribbon_width), 0.0, 1000.0, "cm"},
    {"Ribbon Height", KV_TEXT(ribbon_height), 0.0, 1000.0, "cm"},
};
static_assert(kDriverTextRanges[kDriverTextRangeCount - 1].name != nullptr);  // every row written
#undef KV_TEXT

const DriverTextRange* FindDriverTextRange(size_t offset) {
  for (const DriverTextRange& range : kDriverTextRanges)
    if (range.offset == offset) return &range;
  return nullptr;
}

std::string DriverTextFault(const DriverTextRange& range, std::string_view text, double* value) {
  const std::string whole(text.substr(0, text.find('\0')));
  if (whole.find_first_not_of(" \t") == std::string::npos) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  // A positive quantity takes 0 ("not given") or a value from its least one up.
  double number = 0.0;
  std::string fault = LeastValueTextFault(range.name, whole.c_str(), range.low, range.least,
                                          range.high, range.unit, &number);
  if (fault.empty() && whole.size() >= kDriverParameterTextSize)
    fault = std::string(range.name) + " " + whole + " Too Long (At Most " +
            std::to_string(kDriverParameterTextSize - 1) + " Characters)";
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

namespace {
std::string_view TextAt(const DriverParameterTexts& texts, size_t offset) {
  return FieldText(reinterpret_cast<const char*>(&texts) + offset, kDriverParameterTextSize);
}
}  // namespace

std::string CheckDriverParameterTexts(const DriverParameterTexts& texts) {
  for (const DriverTextRange& range : kDriverTextRanges) {
    std::string fault = DriverTextFault(range, TextAt(texts, range.offset));
    if (!fault.empty()) return fault;
  }
  return {};
}

double DriverTextNumber(const DriverParameterTexts& texts, size_t offset) {
  const DriverTextRange* range = FindDriverTextRange(offset);
  double value = 0.0;
  if (range == nullptr || !DriverTextFault(*range, TextAt(texts, offset), &value).empty())
    return 0.0;
  return value;
}

// The tails, models and adjustments of the record. A tail slope or an exponent past its
// range has no driver behind it; frequencies end above the frequency grid's top (98.7 kHz);
// the import level scale is any "Add dB" shift; the import delay is at most a second of
// propagation (344 m). The model's "% of" texts leave room for every fit of a real voice coil;
// Xr and Xi are slopes of w^X between a resistor (0) and an inductor (1), with room for a fit
// on measured data. The tails' start and stop divide the frequency and every model value is one
// the voice-coil models need above 0: each takes 0 (not given) or a value from its least up,
// the tails 0.1 Hz (their "%.1f"), Kr, Xr, Ki and Xi 0.0001 (the defaults' last digit), the
// others 0.001 of their unit.
#define KV_AT(member, k) (offsetof(DriverRecord, member) + (k) * kDriverParameterTextSize)
constexpr DriverTextRange kDriverRecordTextRanges[kDriverRecordTextRangeCount] = {
    {"SPL Low-Pass Tail Slope", KV_AT(transfer_function_texts, 0), -200.0, 200.0, "dB/oct"},
    {"SPL Low-Pass Tail Start", KV_AT(transfer_function_texts, 1), 0.0, 100000.0, "Hz", 0.1},
    {"SPL High-Pass Tail Slope", KV_AT(transfer_function_texts, 2), -200.0, 200.0, "dB/oct"},
    {"SPL High-Pass Tail Stop", KV_AT(transfer_function_texts, 3), 0.0, 100000.0, "Hz", 0.1},
    {"Zin Low-Pass Tail Slope", KV_AT(transfer_function_texts, 4), -200.0, 200.0, "dB/oct"},
    {"Zin Low-Pass Tail Start", KV_AT(transfer_function_texts, 5), 0.0, 100000.0, "Hz", 0.1},
    {"Zin High-Pass Tail Slope", KV_AT(transfer_function_texts, 6), -200.0, 200.0, "dB/oct"},
    {"Zin High-Pass Tail Stop", KV_AT(transfer_function_texts, 7), 0.0, 100000.0, "Hz", 0.1},
    {"Import Delay", KV_AT(import_adjust_texts, 0), -1000.0, 1000.0, "ms"},
    {"Import Level Scale", KV_AT(import_adjust_texts, 1), -200.0, 200.0, "dB"},
    {"Le(1kHz)", KV_AT(impedance_model_texts, 0), 0.0, 1000.0, "mH", 0.001},
    {"Ze(10kHz)", KV_AT(impedance_model_texts, 1), 0.0, 100000.0, "ohm", 0.001},
    {"R1", KV_AT(impedance_model_texts, 2), 0.0, 100000.0, "% of Ze", 0.001},
    {"L1", KV_AT(impedance_model_texts, 3), 0.0, 100000.0, "% of Le", 0.001},
    {"R2", KV_AT(impedance_model_texts, 4), 0.0, 100000.0, "% of Ze", 0.001},
    {"L2", KV_AT(impedance_model_texts, 5), 0.0, 100000.0, "% of Le", 0.001},
    {"R3", KV_AT(impedance_model_texts, 6), 0.0, 100000.0, "% of Ze", 0.001},
    {"L3", KV_AT(impedance_model_texts, 7), 0.0, 100000.0, "% of Le", 0.001},
    {"R4", KV_AT(impedance_model_texts, 8), 0.0, 100000.0, "% of Ze", 0.001},
    {"L4", KV_AT(impedance_model_texts, 9), 0.0, 100000.0, "% of Le", 0.001},
    {"R5", KV_AT(impedance_model_texts, 10), 0.0, 100000.0, "% of Re", 0.001},
    // Kr w^Xr and Ki w^Xi are ohms with w in rad/s: Kr is in ohm s^Xr and Ki in ohm s^Xi (ohm
    // and henry only at the exponents 0 and 1).
    {"Kr", KV_AT(impedance_model_texts, 11), 0.0, 100000.0, "ohm s^Xr", 0.0001},
    {"Xr", KV_AT(impedance_model_texts, 12), 0.0, 4.0, "", 0.0001},
    {"Ki", KV_AT(impedance_model_texts, 13), 0.0, 100000.0, "ohm s^Xi", 0.0001},
    {"Xi", KV_AT(impedance_model_texts, 14), 0.0, 4.0, "", 0.0001},
    // The corners divide the frequency: 0.1 Hz, the last digit they are shown with, or none.
    {"High-Pass Corner", KV_AT(amplitude_model_texts, 0), 0.0, 100000.0, "Hz", 0.1},
    {"Low-Pass Corner", KV_AT(amplitude_model_texts, 1), 0.0, 100000.0, "Hz", 0.1},
    // The enclosure optimizer's variable-Qtc reference, a second-order high-pass of that Q:
    // from a heavily damped box (0.1) to one whose resonance peaks 20 dB (10).
    {"Qtc", offsetof(DriverRecord, sealed_reference_value), 0.1, 10.0, ""},
};
static_assert(kDriverRecordTextRanges[kDriverRecordTextRangeCount - 1].name != nullptr);  // every row written
#undef KV_AT

const DriverTextRange* FindDriverRecordTextRange(size_t offset) {
  for (const DriverTextRange& range : kDriverRecordTextRanges)
    if (range.offset == offset) return &range;
  return nullptr;
}

namespace {
std::string_view RecordTextAt(const DriverRecord& record, size_t offset) {
  return FieldText(reinterpret_cast<const char*>(&record) + offset, kDriverParameterTextSize);
}
}  // namespace

std::string CheckDriverRecordTexts(const DriverRecord& record) {
  for (const DriverTextRange& range : kDriverRecordTextRanges) {
    std::string fault = DriverTextFault(range, RecordTextAt(record, range.offset));
    if (!fault.empty()) return fault;
  }
  std::string fault = CheckEnclosureTexts(record);
  for (const auto& text : record.amplitude_frequency_texts) {
    if (!fault.empty()) break;
    fault = SectionFrequencyTextFault(FieldText(text, sizeof text));
  }
  if (fault.empty()) fault = CheckVoiceCoilCoefficients(record);
  return fault;
}

std::string VoiceCoilCoefficientTextFault(int32_t k, const char* text, double* value) {
  const VoiceCoilCoefficientRange& r = kVoiceCoilCoefficientRanges[k];
  return LeastValueTextFault(r.name, text, r.low, r.least, r.high, r.unit, value);
}

std::string CheckVoiceCoilCoefficients(const DriverRecord& record) {
  for (int32_t k = 0; k < kVoiceCoilCoefficientCount; ++k) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", double(record.voice_coil_model_values[k]));
    std::string fault = VoiceCoilCoefficientTextFault(k, text);
    if (!fault.empty()) return fault;
  }
  return {};
}

std::string SectionFrequencyTextFault(std::string_view text, double* value) {
  const std::string whole(text.substr(0, text.find('\0')));
  if (whole.find_first_not_of(" \t") == std::string::npos) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  double number = 0.0;
  std::string fault = ValueTextFault("Section Frequency", whole.c_str(), kSectionFrequencyLow,
                                     kSectionFrequencyHigh, "Hz", &number);
  if (fault.empty() && whole.size() >= kSectionFrequencyTextSize)
    fault = "Section Frequency " + whole + " Too Long (At Most " +
            std::to_string(kSectionFrequencyTextSize - 1) + " Characters)";
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

std::string DriverRecordTextFault(const DriverRecord& record, size_t offset) {
  const DriverTextRange* range = FindDriverRecordTextRange(offset);
  if (range == nullptr) return {};
  return DriverTextFault(*range, RecordTextAt(record, offset));
}

double DriverRecordTextNumber(const DriverRecord& record, size_t offset) {
  const DriverTextRange* range = FindDriverRecordTextRange(offset);
  double value = 0.0;
  if (range == nullptr || !DriverTextFault(*range, RecordTextAt(record, offset), &value).empty())
    return 0.0;
  return value;
}

}  // namespace kv
