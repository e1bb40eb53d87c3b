#include "fuzz/room_model_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/draw.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_views.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/fem_wire_mesh.h"
#include "room/fem/room_element_size.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/room_value_texts.h"
#include "room/del/room_model_files.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

// Each row of a row-pointer matrix as a region of its own: the gaps between the rows are
// guarded by the address sanitiser.
template <typename T>
void AddRows(Regions& regions, const char* name, T** rows, int32_t count, size_t rowBytes) {
  if (rows == nullptr) return;
  for (int32_t i = 0; i < count; ++i) regions.Add(name, rows[i], rowBytes);
}

std::vector<uint8_t> WrittenImage(int32_t (*write)(plat::Hwnd, const char*), const char* name,
                                  size_t size) {
  const std::string path = WorkFolder() + name;
  if (write(nullptr, path.c_str()) != 1) std::abort();
  return ReadBaseImage(path, size);
}

// The FEM images: start-up; a 2 x 2 x 2 block of cells meshed (8 elements, 27 nodes); its modes.
void MakeFemImages(RoomModelSession& s) {
  constexpr size_t size = size_t(kFemFileSize);
  s.femImages[0] = WrittenImage(WriteFemFile, "startup.FEM", size);
  for (int l = 0; l < 2; ++l)
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
  FemModel->modelState = 10;
  if (BuildFemMesh(FemMeshReport::Quiet) != 0) std::abort();
  s.femImages[1] = WrittenImage(WriteFemFile, "meshed.FEM", size);
  // The modes as a solve lists them (the solver draws on its window, which is not here): the
  // rigid box's 0 Hz mode and its first axial modes along x, y and z, each shape cos(pi x / L)
  // at the nodes, kept in columns 0-3 and saved for rows 0-3.
  FemModelRecord& f = *FemModel;
  const float cell[3] = {RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]};
  CopyFieldText(f.modeRows[0], "0     0.000    Hz");
  for (int32_t axis = 0; axis < 3; ++axis) {
    char row[40];
    std::snprintf(row, sizeof row, "%-6d%.3f    Hz", axis + 1, 343.0 / (2.0 * 2.0 * cell[axis]));
    CopyFieldText(f.modeRows[axis + 1], row);
  }
  for (int32_t n = 0; n < f.nodeCount; ++n) {
    f.savedShapes[0][n] = 1.0f;
    for (int32_t axis = 0; axis < 3; ++axis) {
      const float x = RoomMatrices.nodeCoordinates[n][axis];
      f.savedShapes[axis + 1][n] = std::cos(float(M_PI) * x / (2.0f * cell[axis]));
    }
  }
  f.modelState = 1;
  s.femImages[2] = WrittenImage(WriteFemFile, "modes.FEM", size);
}

// The DEL images: start-up; the "Room" preset meshed in large triangles; its modes.
void MakeDelImages(RoomModelSession& s) {
  constexpr size_t size = size_t(kDelFileSize);
  s.delImages[0] = WrittenImage(WriteDelFile, "startup.DEL", size);
  SelectDelLoadModel(3);
  DelModel->meshResolution = 0;
  if (CheckFloorPlanBoundary() != 0 || MeshFloorPlanDelaunay(nullptr) != 0) std::abort();
  DelModel->modelState = 3;
  s.delImages[1] = WrittenImage(WriteDelFile, "meshed.DEL", size);
  if (ComputeDelRoomModes(nullptr) != 0) std::abort();
  s.delImages[2] = WrittenImage(WriteDelFile, "modes.DEL", size);
}

// The columns of `modeShapes` that mode rows 0-19 name, for the model's nodes.
std::string ModeShapeFault(const char (&rows)[kRoomModeRows][40], int32_t nodeCount) {
  const RoomMatrixStore& m = RoomMatrices;
  if (m.modeShapes == nullptr) return {};
  const int32_t nodes = std::clamp(nodeCount, 0, m.rows);
  for (int32_t i = 0; i < kRoomSavedShapes; ++i) {
    if (!ModeRowUsed(rows[i])) continue;
    const int32_t column = ModeRowIndex(rows[i]);
    if (column < 0 || column >= m.rows) return "mode row " + std::to_string(i) + " names column " +
                                              std::to_string(column) + " beyond the matrix";
    for (int32_t n = 0; n < nodes; ++n)
      if (!std::isfinite(m.modeShapes[n][column]))
        return "mode shape " + std::to_string(column) + " at node " + std::to_string(n);
  }
  return {};
}

// Coordinates are sizes times grid indices: a loaded model's sizes are within their range, so
// every coordinate is finite.
std::string CoordinateFault() {
  for (int32_t k = 0; k < 3; ++k)
    if (!(RoomElementSize[k] >= float(kRoomSizeMin) && RoomElementSize[k] <= float(kRoomSizeMax)))
      return "element size " + std::to_string(k) + " out of range";
  const RoomMatrixStore& m = RoomMatrices;
  for (int32_t i = 0; i < m.rows && m.nodeCoordinates != nullptr; ++i)
    if (std::string p = NonFiniteIn("node coordinate", m.nodeCoordinates[i], 3); !p.empty())
      return p + " of row " + std::to_string(i);
  for (int32_t e = 0; e < m.elements && m.elementCorners != nullptr; ++e)
    if (std::string p = NonFiniteIn("element corner", m.elementCorners[e], 30); !p.empty())
      return p + " of element " + std::to_string(e);
  return {};
}

template <typename... Checks>
std::string FirstFault(Checks&&... checks) {
  std::string found;
  ((found.empty() ? (void)(found = checks()) : (void)0), ...);
  return found;
}

// Every text and number a loaded record gives the pages and solvers passes the check its edit
// makes: the whole text one finite number inside its range.
template <typename Record>
std::string TakenValueFault(const Record& r, const char (&sizes)[3][11]) {
  for (int32_t k = 0; k < 3; ++k)
    if (std::string p = RoomSizeTextProblem("size", FieldText(sizes[k])); !p.empty()) return p;
  if (std::string p = RoomSpeakerDelaysFault(r.speakerDelays); !p.empty()) return p;
  for (int32_t k = 0; k < 9; ++k)
    if (std::string p = SpeakerNodeTextFault(k, std::string(FieldText(r.speakerNodeTexts[k])));
        !p.empty())
      return p;
  if (std::string p = MikeNodeTextFault(std::to_string(r.mikeNode)); !p.empty()) return p;
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k) {
    const char(&row)[kRoomAbsorptionRowBytes] = r.absorptionRows[k];
    if (std::string p = AbsorptionTextFault(std::string(FieldText(row + 6, sizeof row - 6)));
        !p.empty())
      return "row " + std::to_string(k) + ": " + p;
  }
  return {};
}

// A record's three size texts side by side.
std::string FemTakenValueFault(const FemModelRecord& f) {
  char sizes[3][11];
  std::memcpy(sizes[0], f.elementSizeXText, 11);
  std::memcpy(sizes[1], f.elementSizeYText, 11);
  std::memcpy(sizes[2], f.elementSizeZText, 11);
  const std::string_view hz = FieldText(f.pressureFrequencyText);
  if (hz.find_first_not_of(" \t") != std::string_view::npos)
    if (std::string p = PressureFrequencyTextFault(hz); !p.empty()) return p;
  return TakenValueFault(f, sizes);
}

std::string DelTakenValueFault(const DelModelRecord& d) {
  char sizes[3][11];
  std::memcpy(sizes[0], d.gridSizeXText, 11);
  std::memcpy(sizes[1], d.gridSizeYText, 11);
  std::memcpy(sizes[2], d.gridSizeZText, 11);
  return TakenValueFault(d, sizes);
}

// What both records hold alike: the gain, the response, the saved shapes, the node values and
// `delays` speaker delays; then buffer 0 of the model's response store and its mode shapes.
template <typename Record>
std::string SharedRecordFault(const Record& r, const float* buffer0, size_t delays) {
  return FirstFault(
      [&] { return NonFiniteIn("gain", &r.gainDb, 1); },
      [&] { return NonFiniteIn("response word", r.responseCurve, kRoomCurveWords); },
      [&] {
        return NonFiniteIn("saved shape value", &r.savedShapes[0][0],
                           sizeof r.savedShapes / sizeof(float));
      },
      [&] { return NonFiniteIn("node value", r.nodeValues, kRoomNodeSlots); },
      [&] { return NonFiniteIn("speaker delay", r.speakerDelays, delays); },
      [&] { return NonFiniteIn("response buffer word", buffer0, kRoomCurveWords); },
      [&] { return ModeShapeFault(r.modeRows, r.nodeCount); });
}

}  // namespace

RoomModelSession& RoomModelFiles() {
  static RoomModelSession* session = [] {
    auto* s = new RoomModelSession;
    MakeFemImages(*s);
    MakeDelImages(*s);
    InitRoomModelDefaults();
    plat::ClearMessageBoxRecord();
    Regions& r = s->regions;
    r.Add("FEM record", FemModel, sizeof(FemModelRecord));
    r.Add("DEL record", DelModel, sizeof(DelModelRecord));
    const RoomMatrixStore& m = RoomMatrices;
    AddRows(r, "mode shapes", m.modeShapes, m.rows, sizeof(float) * size_t(m.rows));
    AddRows(r, "node coordinates", m.nodeCoordinates, m.rows, sizeof(float) * 3);
    AddRows(r, "element corners", m.elementCorners, m.elements, sizeof(float) * 30);
    AddRows(r, "element nodes", m.elementNodes, m.elements, sizeof(int32_t) * 8);
    r.Add("FEM response buffer 0", FemResponseCurves[0], sizeof(float) * kRoomCurveWords);
    r.Add("DEL response buffer 0", DelResponseCurves[0], sizeof(float) * kRoomCurveWords);
    r.AddObject("element size", RoomElementSize);
    r.AddObject("DEL mesher tables", DelMesh);
    return s;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  session->regions.TakeBaseline();
  return *session;
}

std::string RunRoomModelReader(const RoomModelReader& reader, const uint8_t* data, size_t size) {
  RoomModelSession& s = RoomModelFiles();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, reader.images[in.base % 3]);
  const std::string path = WriteWorkFile(reader.file_name, file);
  plat::ClearMessageBoxRecord();
  const int32_t result = reader.read(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = s.regions.FirstChanged())
      problem = std::string("a file that was not loaded changed the ") + changed;
    else if (plat::ShownMessageBoxes().empty())
      problem = "a file that was not loaded showed no message";
  } else if (std::string fault = reader.check_loaded(); !fault.empty()) {
    problem = "loaded file: " + fault;
  }
  plat::ClearMessageBoxRecord();
  s.regions.RestoreBaseline();
  return problem;
}

// The next step a user takes: the views repainted from the loaded model (the wire mesh, which
// builds the mesh again, and the solid model in the view its state selects), into pictures of
// the windows' default sizes.
constexpr int32_t kViewWidth = 760, kViewHeight = 640;

plat::Image& ViewPicture() {
  static plat::Image picture(kViewWidth, kViewHeight);
  return picture;
}

void RepaintFemViews() {
  ChildClientSize[kWinFemWireMesh] = {kViewWidth, kViewHeight};
  ChildClientSize[kWinFemSolidModel] = {kViewWidth, kViewHeight};
  const std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(ViewPicture());
  BuildFemMeshAndDrawWireModel(*dc, FemMeshReport::Quiet);
  const FemModelRecord& f = *FemModel;
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  if (f.modelState == 2)
    DrawFemSolidModelPressure(*dc);
  else
    DrawFemSolidModelModes(*dc, 1);
}

void RepaintDelViews() {
  const std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(ViewPicture());
  PaintFloorMesh(*dc);
  PaintDel3dAxes(*dc);
  PaintRoomModes(*dc, 0);
}

std::string FemModelLoadFault() {
  const FemModelRecord& f = *FemModel;
  return FirstFault([&] { return NonFiniteIn("peak pressure", &f.peakPressure, 1); },
                    [&] { return SharedRecordFault(f, FemResponseCurves[0], 10); },
                    [&] { return FemTakenValueFault(f); },
                    [] { return CoordinateFault(); },
                    [] {
                      RepaintFemViews();
                      return CoordinateFault();
                    });
}

std::string DelModelLoadFault() {
  const DelModelRecord& d = *DelModel;
  const RoomMatrixStore& m = RoomMatrices;
  return FirstFault(
      [&] { return SharedRecordFault(d, DelResponseCurves[0], 9); },
      [&] { return DelTakenValueFault(d); },
      [&]() -> std::string {
        // The mesher's counts: the polygon's points and a triangle for every eight elements.
        if (DelMesh.state.nodeCount != d.floorPointCount)
          return "mesher node count " + std::to_string(DelMesh.state.nodeCount);
        if (DelMesh.state.triangleCount * 8 != d.elementCount)
          return "mesher triangle count " + std::to_string(DelMesh.state.triangleCount);
        for (int32_t i = 0; i < d.floorPointCount; ++i)
          if (!std::isfinite(DelMesh.polygon[i].x) || !std::isfinite(DelMesh.polygon[i].y))
            return "polygon point " + std::to_string(i);
        return {};
      },
      [&]() -> std::string {
        // Every wedge of the model stands on nodes of the model.
        const int32_t elements = std::min(d.elementCount, m.elements);
        for (int32_t e = 0; e < elements && m.elementNodes != nullptr; ++e)
          for (int32_t v = 0; v < 6; ++v)
            if (m.elementNodes[e][v] < 0 || m.elementNodes[e][v] >= d.nodeCount)
              return "element " + std::to_string(e) + " node " +
                     std::to_string(m.elementNodes[e][v]);
        return {};
      },
      [] { return CoordinateFault(); },
      [] {
        RepaintDelViews();
        return std::string();
      });
}

std::string RunFemFileInput(const uint8_t* data, size_t size) {
  StartProgramStores();
  static const RoomModelReader reader{"fuzz.FEM", ReadFemFile, RoomModelFiles().femImages,
                                      FemModelLoadFault};
  return RunRoomModelReader(reader, data, size);
}

std::string RunDelFileInput(const uint8_t* data, size_t size) {
  StartProgramStores();
  static const RoomModelReader reader{"fuzz.DEL", ReadDelFile, RoomModelFiles().delImages,
                                      DelModelLoadFault};
  return RunRoomModelReader(reader, data, size);
}

}  // namespace kv::fuzz
