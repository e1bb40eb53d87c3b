// The transmission-line box on the member frame. The line takes the box's place: the cone's
// rear sees the line's input impedance in series with its own branch, the terminus radiates
// what reaches it in antiphase with the cone's front. Each driver of a configuration drives
// its share of the one line (the taper scaled by the share), as each driver of the other
// families has its share of the box: the cone, its excursion and its electrical damping are
// the real driver's, and the engine sums the drivers' outputs. The line's speed of sound
// replaces the free-air one in the driver's compliance and radiation term.
#include "enclosure/solver/transmission_line_family.h"

#include "enclosure/solver/line_load.h"
#include "enclosure/solver/member_engine.h"

namespace kv {

namespace transmission_line_family {

using member_engine::Cx;

constexpr double kStuffingLimit = 90.0;  // kg/m^3

template <typename T>
struct LineBox {
  LineLoad<T> line;
  bool stuffingRequired = false;  // the impedance member refuses an empty line
  T noVolume{};                   // the line has no box volume to scale
  T share{1};                     // each driver's share of the line's area

  void Parse(const DriverRecord& r) { line.Parse(r); }
  T& Volume() { return noVolume; }
  T Volume() const { return noVolume; }
  void VentRadius() {}
  bool Valid() const { return line.Valid(stuffingRequired); }
  const char* LimitMessage() const { return line.LimitMessage(kStuffingLimit); }
  void ScaleDriver(member_engine::DriverValues<T>& d) {
    if (d.configuration < 0 || d.configuration > 3) return;
    share = T(kLineTaperFactor[d.configuration]);
    line.taper *= share;
  }
  T SoundSpeed() const { return line.SoundSpeed(T(kLineBaseSoundSpeed)); }
  void Constants(const member_engine::DriverValues<T>& d) {
    line.Constants(d.sd, T(kLineBaseSoundSpeed));
  }
  void BinStart(member_engine::PassState<T>& p) const { line.AtBin(p); }
  void Excursion(member_engine::PassState<T>& p, bool) const {
    p.d = p.za + p.zl;
    p.ud = p.pg * member_engine::Inverse(p.d);
  }
  void ResponseBox(member_engine::PassState<T>&, bool) const {}
  void ImpedanceBox(member_engine::PassState<T>&) const {}
  // The cone's volume velocity radiates from its front, less what the terminus radiates.
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    return {p.zl, Cx<T>{T(1), T(0)} - p.mouth, p.mouth};
  }
  // The terminus of the whole line: the drivers' summed flow leaves through all of it.
  T PortArea() const { return line.area / share; }
  void LegendValues(double v[3]) const {
    v[0] = double(line.taper);
    v[1] = double(line.length);
    v[2] = double(line.stuffing);
  }
};

#define KV_LINE_LEGEND(name) name " Taper=%.1fT/D, Length=%.1fm, Stuffing=%.1fkg/m3"

// The vented family's pens: the kind's group, or the slot's with "Cycle Colour".
constexpr int32_t kImpedanceCycle[3][kEnclosureSlotsPerKind] = {
    {2, 0, 2, 3, 4}, {0, 1, 2, 3, 4}, {3, 1, 2, 0, 4}};

// No box volume: the configuration shares the line instead (LineBox::ScaleDriver).
void LineStages(MemberStages& st) {
  for (float& v : st.volumeFactor) v = 1.0f;
}

MemberTable ResponseTable() {
  MemberTable s;
  s.group = kGroupResponse;
  s.output = kOutputResponse;
  s.type = kTypeTLine;
  LineStages(s.stages);
  s.stages.readLe = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.diffractionSums = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  s.codeCount = 5;
  s.legends[0] = KV_LINE_LEGEND("T-Line SPL");
  s.legends[1] = KV_LINE_LEGEND("T-Line Phase");
  s.legends[2] = KV_LINE_LEGEND("T-Line GrDel");
  s.legends[3] = KV_LINE_LEGEND("T-Line DrSPL");
  s.legends[4] = KV_LINE_LEGEND("T-Line DrPha");
  SetMemberPens(s);
  return s;
}

MemberTable ConeTable() {
  MemberTable s;
  s.group = kGroupCone;
  s.output = kOutputCone;
  s.type = kTypeTLine;
  LineStages(s.stages);
  s.codeCount = 3;
  s.legends[0] = KV_LINE_LEGEND("T-Line ConeEx");
  s.legends[1] = KV_LINE_LEGEND("T-Line ConeVel");
  s.legends[2] = KV_LINE_LEGEND("T-Line BackEMF");
  SetMemberPens(s);
  return s;
}

// The terminus particle velocity, turned as a port's: its SPL and phase are those of the
// pressure the terminus adds to the system's.
MemberTable TerminalTable() {
  MemberTable s = ResponseTable();
  s.group = kGroupVent;
  s.output = kOutputVent;
  s.stages.diffractionSums = false;
  s.stages.transferBuffer = false;
  s.codeCount = 4;
  s.legends[0] = KV_LINE_LEGEND("T-Line AirEx");
  s.legends[1] = KV_LINE_LEGEND("T-Line AirVel");
  s.legends[2] = KV_LINE_LEGEND("T-Line TerSPL");
  s.legends[3] = KV_LINE_LEGEND("T-Line TerPha");
  s.legends[4] = nullptr;
  SetMemberPens(s);
  return s;
}

MemberTable ImpedanceTable() {
  MemberTable s;
  s.group = kGroupImpedance;
  s.output = kOutputImpedance;
  s.type = kTypeTLine;
  LineStages(s.stages);
  s.stages.readZmin = true;
  s.stages.semiInductanceEntry = true;
  s.stages.lateLimitTest = true;
  s.codeCount = 3;
  s.legends[0] = KV_LINE_LEGEND("T-Line Zin");
  s.legends[1] = KV_LINE_LEGEND("T-Line PowDem");
  s.legends[2] = KV_LINE_LEGEND("T-Line ZinPh");
  SetMemberPens(s, kImpedanceCycle);
  return s;
}

#undef KV_LINE_LEGEND

const MemberTable kResponse = ResponseTable();
const MemberTable kCone = ConeTable();
const MemberTable kTerminal = TerminalTable();
const MemberTable kImpedance = ImpedanceTable();

}  // namespace transmission_line_family

int32_t ComputeTLineResponseCurves(int32_t code) {
  transmission_line_family::LineBox<float> box;
  return member_engine::RunPassMember(transmission_line_family::kResponse, box, code);
}

int32_t ComputeTLineConeCurves(int32_t code) {
  transmission_line_family::LineBox<float> box;
  return member_engine::RunPassMember(transmission_line_family::kCone, box, code);
}

int32_t ComputeTLineTerminalCurves(int32_t code) {
  transmission_line_family::LineBox<float> box;
  return member_engine::RunPassMember(transmission_line_family::kTerminal, box, code);
}

int32_t ComputeTLineImpedanceCurves(int32_t code) {
  transmission_line_family::LineBox<double> box;
  box.stuffingRequired = true;
  return member_engine::RunImpedanceMember(transmission_line_family::kImpedance, box, code);
}

}  // namespace kv
