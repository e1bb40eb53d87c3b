// The dipole frames on the member frame. The ducts take the box's place: the cone works into
// their input impedances in series with its own branch (both ducts of the H-frame, the channel
// of the U-frame), and the listener hears the front opening (the U-frame's cone) less the rear
// opening, delayed by the frame's length. The drivers of a configuration share the one frame:
// each real driver works into the ducts' load times the driver count (the others' flows pass
// through the same ducts), so its cone, excursion and electrical damping are its own, and the
// engine sums the drivers' outputs. The stuffed speed of sound replaces the free-air one in the
// driver's compliance and radiation term.
#include "enclosure/solver/dipole_families.h"

#include "enclosure/solver/dipole_geometry.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/member_engine.h"
#include "store/global_store.h"

namespace kv {

namespace {

using member_engine::Cx;

inline constexpr const char* kLineOverstuffed = "Line Overstuffed or Too Long";

// The drivers of configuration 0..3.
constexpr float kFrameDrivers[4] = {1.0f, 2.0f, 2.0f, 4.0f};

template <typename T>
Cx<T> ToCx(std::complex<T> z) {
  return {z.real(), z.imag()};
}

template <typename T>
struct DipoleBox {
  const char* limitMessage = kLineOverstuffed;
  bool stuffingRequired = false;  // the impedance members refuse an empty frame
  DipoleFrameTexts<T> texts;      // its frame set before the run
  LineStuffing<T> air;
  T noVolume{};  // the frame has no box volume to scale
  T drivers{1};  // the drivers whose flows share the ducts

  void Parse(const DriverRecord& r) { texts = ReadDipoleFrameTexts<T>(r, texts.frame); }
  T& Volume() { return noVolume; }
  T Volume() const { return noVolume; }
  void VentRadius() {}
  bool Valid() const { return DipoleFrameTextsValid(texts, stuffingRequired); }
  const char* LimitMessage() const { return DipoleFrameOverLimit(texts) ? limitMessage : nullptr; }
  void ScaleDriver(member_engine::DriverValues<T>& d) {
    if (d.configuration >= 0 && d.configuration <= 3) drivers = T(kFrameDrivers[d.configuration]);
  }
  T SoundSpeed() const { return StuffingConstants(texts.stuffing).c; }
  void Constants(const member_engine::DriverValues<T>&) { air = StuffingConstants(texts.stuffing); }
  // The ducts of the bin: their load, the front opening's share and the rear opening's share
  // delayed by the frame's length.
  void BinStart(member_engine::PassState<T>& p) const {
    const DipoleDuctLoad<T> load = DipoleDuctLoadAt(texts, air, p.f);
    const std::complex<T> delay = PathDelay(air.c, p.f, DipoleRearDelayLength(texts.length));
    p.zl = drivers * ToCx(load.zl);
    p.front = ToCx(load.front);
    p.mouth = ToCx(load.rear * delay);
  }
  void Excursion(member_engine::PassState<T>& p, bool) const {
    p.d = p.za + p.zl;
    p.ud = p.pg * member_engine::Inverse(p.d);
  }
  void ResponseBox(member_engine::PassState<T>&, bool) const {}
  void ImpedanceBox(member_engine::PassState<T>&) const {}
  // The listener hears the front less the delayed rear; the driver curves the front alone.
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    return {p.zl, p.front - p.mouth, p.mouth, p.front};
  }
  T PortArea() const { return DipoleDuctArea(texts.width); }
  // The diffraction is averaged over the frame's opening, not over the cone.
  T DiscRadiusCm() const { return DipoleDuctRadiusCm(texts.width); }
  void LegendValues(double v[3]) const {
    v[0] = double(texts.width);
    v[1] = double(texts.length);
    v[2] = double(texts.stuffing);
  }
};

#define KV_DIPOLE_LEGEND(name) name " Width=%.3fm, Length=%.2fm, Stuffing=%.1fkg/m3"

// No box volume: the drivers share the ducts instead (DipoleBox::ScaleDriver). Both
// frames mark the last simulated type 12, the U-frame's, and carry the force factor from
// point to point as the horn and band-pass frames do.
void DipoleStages(MemberTable& s) {
  s.type = kTypeUDipole;
  s.stages.carryBl = true;  // each point starts from the BL the point before ended on
  for (float& v : s.stages.volumeFactor) v = 1.0f;
}

// The legends of a frame's members by code.
struct DipoleLegends {
  const char* response[5];
  const char* cone[3];
  const char* terminal[4];
  const char* impedance[3];
};

#define KV_DIPOLE_LEGENDS(prefix)                                                   \
  {                                                                                 \
    {KV_DIPOLE_LEGEND(prefix " SPL"), KV_DIPOLE_LEGEND(prefix " Phase"),            \
     KV_DIPOLE_LEGEND(prefix " GrDel"), KV_DIPOLE_LEGEND(prefix " DrSPL"),          \
     KV_DIPOLE_LEGEND(prefix " DrPhase")},                                          \
        {KV_DIPOLE_LEGEND(prefix " ConeEx"), KV_DIPOLE_LEGEND(prefix " ConeVel"),   \
         KV_DIPOLE_LEGEND(prefix " BackEMF")},                                      \
        {KV_DIPOLE_LEGEND(prefix " TermExc"), KV_DIPOLE_LEGEND(prefix " TermVel"),  \
         KV_DIPOLE_LEGEND(prefix " TermSPL"), KV_DIPOLE_LEGEND(prefix " TerPhas")}, \
        {KV_DIPOLE_LEGEND(prefix " Zin"), KV_DIPOLE_LEGEND(prefix " PowDem"),       \
         KV_DIPOLE_LEGEND(prefix " ZinPha")},                                       \
  }

constexpr DipoleLegends kULegends = KV_DIPOLE_LEGENDS("U-Dipole");
constexpr DipoleLegends kHLegends = KV_DIPOLE_LEGENDS("H-Dipole");

#undef KV_DIPOLE_LEGENDS
#undef KV_DIPOLE_LEGEND

template <size_t N>
void SetLegends(MemberTable& s, const char* const (&legends)[N]) {
  s.codeCount = int32_t(N);
  for (size_t c = 0; c < kEnclosureCodesPerGroup; ++c) s.legends[c] = c < N ? legends[c] : nullptr;
  SetMemberPens(s);
}

MemberTable ResponseTable(const DipoleLegends& l) {
  MemberTable s;
  s.group = kGroupResponse;
  s.output = kOutputResponse;
  DipoleStages(s);
  s.stages.readLe = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.diffractionSums = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  SetLegends(s, l.response);
  return s;
}

MemberTable ConeTable(const DipoleLegends& l) {
  MemberTable s;
  s.group = kGroupCone;
  s.output = kOutputCone;
  DipoleStages(s);
  SetLegends(s, l.cone);
  return s;
}

// The rear opening's particle velocity, turned back.
MemberTable TerminalTable(const DipoleLegends& l) {
  MemberTable s = ResponseTable(l);
  s.group = kGroupVent;
  s.output = kOutputVent;
  s.stages.diffractionSums = false;
  s.stages.transferBuffer = false;
  SetLegends(s, l.terminal);
  return s;
}

MemberTable ImpedanceTable(const DipoleLegends& l) {
  MemberTable s;
  s.group = kGroupImpedance;
  s.output = kOutputImpedance;
  DipoleStages(s);
  s.stages.readZmin = true;
  s.stages.semiInductanceEntry = true;
  s.stages.lateLimitTest = true;
  SetLegends(s, l.impedance);
  return s;
}

const MemberTable kUResponse = ResponseTable(kULegends);
const MemberTable kUCone = ConeTable(kULegends);
const MemberTable kUTerminal = TerminalTable(kULegends);
const MemberTable kUImpedance = ImpedanceTable(kULegends);
const MemberTable kHResponse = ResponseTable(kHLegends);
const MemberTable kHCone = ConeTable(kHLegends);
const MemberTable kHTerminal = TerminalTable(kHLegends);
const MemberTable kHImpedance = ImpedanceTable(kHLegends);

// The frame's overstuffing message by member: the H-frame says "Box" except in its impedance
// member, the U-frame only in its response member.
enum class Member { Response, Cone, Terminal, Impedance };

const char* LimitMessageOf(DipoleFrame frame, Member member) {
  if (member == Member::Response) return kDipoleOverstuffed;
  if (member == Member::Impedance) return kLineOverstuffed;
  return frame == DipoleFrame::H ? kDipoleOverstuffed : kLineOverstuffed;
}

template <typename T>
DipoleBox<T> MakeBox(DipoleFrame frame, Member member) {
  DipoleBox<T> box;
  box.texts.frame = frame;
  box.limitMessage = LimitMessageOf(frame, member);
  box.stuffingRequired = member == Member::Impedance;
  return box;
}

// The response member, then the frame's polar run on its current buffer.
int32_t RunResponse(DipoleFrame frame, const MemberTable& table, int32_t code) {
  DipoleBox<float> box = MakeBox<float>(frame, Member::Response);
  if (member_engine::RunPassMember(table, box, code) != 0) return 1;
  if (DipolePolarStore != nullptr)
    DipolePolarStore[CurrentDipolePolarBuffer(frame)][kSlotVisibleWord] = 1.0f;
  if (frame == DipoleFrame::H)
    ComputeHDipolePolarCurves(0);
  else
    ComputeUDipolePolarCurves(0);
  return 0;
}

int32_t RunPass(DipoleFrame frame, Member member, const MemberTable& table, int32_t code) {
  DipoleBox<float> box = MakeBox<float>(frame, member);
  return member_engine::RunPassMember(table, box, code);
}

int32_t RunImpedance(DipoleFrame frame, const MemberTable& table, int32_t code) {
  DipoleBox<double> box = MakeBox<double>(frame, Member::Impedance);
  return member_engine::RunImpedanceMember(table, box, code);
}

}  // namespace

int32_t ComputeUDipoleResponseCurves(int32_t code) {
  return RunResponse(DipoleFrame::U, kUResponse, code);
}
int32_t ComputeUDipoleConeCurves(int32_t code) {
  return RunPass(DipoleFrame::U, Member::Cone, kUCone, code);
}
int32_t ComputeUDipoleTerminalCurves(int32_t code) {
  return RunPass(DipoleFrame::U, Member::Terminal, kUTerminal, code);
}
int32_t ComputeUDipoleImpedanceCurves(int32_t code) {
  return RunImpedance(DipoleFrame::U, kUImpedance, code);
}

int32_t ComputeHDipoleResponseCurves(int32_t code) {
  return RunResponse(DipoleFrame::H, kHResponse, code);
}
int32_t ComputeHDipoleConeCurves(int32_t code) {
  return RunPass(DipoleFrame::H, Member::Cone, kHCone, code);
}
int32_t ComputeHDipoleTerminalCurves(int32_t code) {
  return RunPass(DipoleFrame::H, Member::Terminal, kHTerminal, code);
}
int32_t ComputeHDipoleImpedanceCurves(int32_t code) {
  return RunImpedance(DipoleFrame::H, kHImpedance, code);
}

}  // namespace kv
