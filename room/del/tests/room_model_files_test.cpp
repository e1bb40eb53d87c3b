// The FEM and DEL model files: written and read back byte for byte, files of the wrong size or
// with a field out of range refused without touching the model, the loaders' restoring of
// shapes, curves and geometry against hand-made records, saves failing at each step of the
// atomic write, and both file kinds saved and opened through the frame's menus.
#include "room/del/room_model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/file_io.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_del_pages.h"
#include "resources/dialog_fem_pages.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_views.h"
#include "room/fem/fem_floor_plan.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::room_model_files_test {
namespace {

// An unopened stream gives no characters, so a missing file comes back as an empty vector. Callers
// that go on to compare raw memory check the length first.
std::vector<char> FileBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes through the standard stream, not the platform file layer that the loaders and savers are
// tested on. The truncation lets a test loop reuse one path, and a size of 0 leaves an empty file.
void WriteBytesTo(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

// Compares raw bytes, so reserved fields count too and two equal NaN patterns match where a float
// comparison would not. Both blocks must hold at least size bytes.
bool SameBytes(const void* a, const void* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

// An empty result stands for "no box shown since the record was last cleared", so a test clears
// the record before the step whose message it wants to see.
std::string LastBoxText() {
  const auto& boxes = plat::ShownMessageBoxes();
  return boxes.empty() ? std::string() : boxes.back().text;
}

// The program started (the store and curve buffers as at start-up) in its working folder.
class RoomModelFiles : public testing::StartedProgram {
 protected:
  // The base set-up has to run before Start, and the models exist only after it. The node limit
  // goes from its start-up 100 to 1350, the most a record may hold, so that meshes are refused
  // only where a test lowers it again. Boxes from the start itself are dropped from the record.
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NE(FemModel, nullptr);
    RoomNodeLimit = 1350;
    plat::ClearMessageBoxRecord();
  }
  // The node limit and the armed file failure are globals that outlive the test. Some tests end
  // with a failure step still set, so it is taken off here, before the base class closes the
  // program down.
  void TearDown() override {
    RoomNodeLimit = 100;
    plat::SetFileFailureForTest(plat::FileStep::None);
    StartedProgram::TearDown();
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

  // A 2 x 2 x 2 block of cells meshed: 8 elements on 27 nodes.
  static void MeshSmallBlock() {
    // The marks are added to whatever the plan already holds, so the counts asserted below need an
    // otherwise empty plan or this same block. Two cells along each axis give 2 x 2 x 2 = 8
    // elements, and three node planes along each axis give 3 x 3 x 3 = 27 nodes.
    for (int l = 0; l < 2; ++l)
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
    ASSERT_EQ(BuildFemMesh(), 0);
    ASSERT_EQ(FemModel->elementCount, 8);
    ASSERT_EQ(FemModel->nodeCount, 27);
  }
};

// A meshed DEL model made by hand: one floor triangle (T = 1) on 8 layers, 27 nodes numbered
// 3l + v for corner v of layer l, the polygon of three points.
void MakeHandDelModel(DelModelRecord& d) {
  // Each point holds its grid position and its drawing position, five drawing units to a grid
  // step: x = 50 gives grid x 10, and x = 5 gives 1.
  d.floorPointCount = 3;
  const float xs[3] = {5, 50, 5}, ys[3] = {5, 5, 50};
  for (int i = 0; i < 3; ++i)
    d.floorPoints[i] = {int32_t(xs[i]) / 5, int32_t(ys[i]) / 5, xs[i], ys[i]};
  // Three x, y pairs: (0, 0), (10, 0) and (0, 10). The loader test scales them by the grid size
  // times 0.1, so with a grid of 0.20 m the 10 becomes 0.2 m.
  const float tri[6] = {0, 0, 10, 0, 0, 10};
  std::copy(tri, tri + 6, d.floorTriangles[0]);
  // Corners 0-2 lie on the plane below a layer and 3-5 on the plane above, so neighbouring layers
  // share three nodes: corner 3 of layer 0 and corner 0 of layer 1 are both node 3. The last
  // corner, layer 7 and v = 5, is node 26.
  for (int l = 0; l < 8; ++l)
    for (int v = 0; v < 6; ++v) d.wedgeNodes[l][v] = float(3 * l + v);
  // The counts must agree with each other or the loader refuses the record: 8 elements for each
  // floor triangle and 9 nodes for each polygon point, here 8 x 1 and 9 x 3. State 3 is among the
  // states a DEL file may hold.
  d.elementCount = 8;
  d.nodeCount = 27;
  d.modelState = 3;
}

TEST_F(RoomModelFiles, StartUpRecordsRoundTripAndAFemFileReloadsAnEmptyModel) {
  const std::string fem = Path("start.FEM"), del = Path("start.DEL");
  ASSERT_EQ(WriteFemFile(FrameWindow, fem.c_str()), 1);
  ASSERT_EQ(WriteDelFile(FrameWindow, del.c_str()), 1);
  const std::vector<char> femBytes = FileBytesOf(fem), delBytes = FileBytesOf(del);
  // The sizes are written out as numbers so that a change in the layout of either record, which
  // would shut out files saved earlier, fails here. They are asserted because the comparisons
  // below read that many bytes from the records.
  ASSERT_EQ(femBytes.size(), 321276u);
  ASSERT_EQ(delBytes.size(), 269152u);
  EXPECT_TRUE(SameBytes(femBytes.data(), FemModel, femBytes.size()));
  EXPECT_TRUE(SameBytes(delBytes.data(), DelModel, delBytes.size()));

  // Something marked and meshed, then the start-up file read over it.
  MeshSmallBlock();
  // The file has to replace the marks, numbers and counts of the mesh just built. A loader that
  // only added to the model would leave some of them behind and fail the byte comparison.
  ASSERT_EQ(ReadFemFile(FrameWindow, fem.c_str()), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_TRUE(SameBytes(femBytes.data(), FemModel, femBytes.size()));
  const FemModelRecord& f = *FemModel;
  EXPECT_EQ(f.modelState, 0);
  EXPECT_EQ(f.elementCount, 0);
  // Walks the 25 x 25 x 25 grid as one run of 15,625 numbers. The assertion stops at the first
  // wrong one instead of reporting thousands.
  for (int i = 0; i < 25 * 25 * 25; ++i) ASSERT_EQ((&f.nodeGrid[0][0][0])[i], kGridEmpty);
  for (const auto& row : f.modeRows) ASSERT_EQ(FieldText(row), "***");
  EXPECT_EQ(f.nodeValues[0], -999.0f);
  EXPECT_EQ(FieldText(f.absorptionRows[0]), "0     0.001");
  EXPECT_EQ(FieldText(f.absorptionRows[1349]), "1349  0.001");

  // A meshed record and a hand-made DEL mesh round trip too, reserved bytes included.
  MeshSmallBlock();
  // A non-zero value in the reserved part shows up in the comparison if saving or loading clears
  // or skips those bytes.
  FemModel->reserved321236[3] = 77;
  MakeHandDelModel(*DelModel);
  DelModel->reserved269128[5] = 0x5a;
  ASSERT_EQ(WriteFemFile(FrameWindow, fem.c_str()), 1);
  ASSERT_EQ(WriteDelFile(FrameWindow, del.c_str()), 1);
  const std::vector<char> meshedFem = FileBytesOf(fem), meshedDel = FileBytesOf(del);
  // Without this reset the comparisons after the two reads would hold even if the reads did
  // nothing.
  InitRoomModelDefaults(0, 0);
  ASSERT_EQ(ReadFemFile(FrameWindow, fem.c_str()), 1);
  ASSERT_EQ(ReadDelFile(FrameWindow, del.c_str()), 1);
  EXPECT_TRUE(SameBytes(meshedFem.data(), FemModel, meshedFem.size()));
  EXPECT_TRUE(SameBytes(meshedDel.data(), DelModel, meshedDel.size()));
  // Saving the model just loaded must give the same file again, so opening and saving repeatedly
  // does not make a file drift.
  ASSERT_EQ(WriteFemFile(FrameWindow, fem.c_str()), 1);
  EXPECT_EQ(FileBytesOf(fem), meshedFem);
}

TEST_F(RoomModelFiles, FilesOfAnotherSizeOrThatCannotBeReadChangeNothing) {
  MeshSmallBlock();
  MakeHandDelModel(*DelModel);
  // Both records are copied once, before the first refusal, and compared once at the end, so a
  // change made by any of the refused reads in between is caught.
  const auto femBefore = std::make_unique<FemModelRecord>(*FemModel);
  const auto delBefore = std::make_unique<DelModelRecord>(*DelModel);
  // Zeros enough for the longest case, 321,277 bytes. The content plays no part here, as the
  // length alone must lead to the refusal.
  std::vector<char> big(400000, 0);
  // The sizes used are one byte less and one byte more than each record, 321,276 and 269,152, and
  // an empty file.
  struct Case {
    bool fem;
    size_t size;
  };
  for (const Case c : {Case{true, 321275}, Case{true, 321277}, Case{false, 269151},
                       Case{false, 269153}, Case{true, 0}}) {
    const std::string path = Path("sized.bin");
    WriteBytesTo(path, big.data(), c.size);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(
        c.fem ? ReadFemFile(FrameWindow, path.c_str()) : ReadDelFile(FrameWindow, path.c_str()), 0);
    // A file of the wrong length is answered with this sentence alone. A file that cannot be read
    // is answered with its path, and a field out of range with this sentence followed by the
    // field.
    EXPECT_EQ(LastBoxText(), "This File is NOT Recognized") << c.size;
  }
  const std::string missing = Path("missing.FEM");
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ReadFemFile(FrameWindow, missing.c_str()), 0);
  EXPECT_EQ(LastBoxText(), missing);
  EXPECT_EQ(ReadDelFile(FrameWindow, missing.c_str()), 0);
  EXPECT_EQ(LastBoxText(), missing);
  // A read that fails part-way through a file of the right size names the path.
  const std::string whole = Path("whole.FEM");
  const auto other = std::make_unique<FemModelRecord>(*FemModel);
  // State 9 is among the states a FEM file may hold, so the refusal below comes from the failed
  // read and not from the range check.
  other->modelState = 9;
  WriteBytesTo(whole, other.get(), sizeof(FemModelRecord));
  // Armed once the file is in place, so that the open and the length check can succeed and the
  // failure falls in the read.
  plat::SetFileFailureForTest(plat::FileStep::Read);
  EXPECT_EQ(ReadFemFile(FrameWindow, whole.c_str()), 0);
  EXPECT_EQ(LastBoxText(), whole);
  EXPECT_TRUE(SameBytes(femBefore.get(), FemModel, sizeof(FemModelRecord)));
  EXPECT_TRUE(SameBytes(delBefore.get(), DelModel, sizeof(DelModelRecord)));
}

// One way to spoil a good FEM record. The change touches a copy, and problem is the part of the
// message that follows the general sentence and an empty line.
struct FemRefusal {
  const char* name;
  std::function<void(FemModelRecord&)> change;
  const char* problem;
};

TEST_F(RoomModelFiles, FemFilesWithAFieldOutOfRangeAreRefusedAndChangeNothing) {
  MeshSmallBlock();
  const FemModelRecord good = *FemModel;
  // Limits come from the store or from the record itself. Next Element may reach 10 x 18 x 22 =
  // 3960 and Next Node 11 x 19 x 23 = 4807, the whole plan, while element and node numbers stop at
  // the counts less one, 7 and 26. Emptying nodeGrid[2][2][2] takes a corner from the last
  // element, hence 9999 in its message. 1e39 is beyond a float but must still be printed as 1e+39,
  // so it may not be narrowed first. Speakers are counted from 1 in the messages.
  const auto cases = std::vector<FemRefusal>{
      {"elements", [](FemModelRecord& f) { f.elementCount = 1001; },
       "Element Count 1001 Out Of Range (0-1000)"},
      {"nodes", [](FemModelRecord& f) { f.nodeCount = 1351; },
       "Node Count 1351 Out Of Range (0-1350)"},
      {"next element", [](FemModelRecord& f) { f.nextElementNumber = 3961; },
       "Next Element 3961 Out Of Range (0-3960)"},
      {"next node", [](FemModelRecord& f) { f.nextNodeNumber = -1; },
       "Next Node -1 Out Of Range (0-4807)"},
      {"element number", [](FemModelRecord& f) { f.elementGrid[5][5][5] = 8; },
       "Element Number 8 Out Of Range (0-7)"},
      {"element twice", [](FemModelRecord& f) { f.elementGrid[5][5][5] = 3; },
       "Element Number 3 Out Of Range (0-7) Given Twice"},
      {"node number", [](FemModelRecord& f) { f.nodeGrid[9][9][9] = 27; },
       "Node Number 27 Out Of Range (0-26)"},
      {"corner not there", [](FemModelRecord& f) { f.nodeGrid[2][2][2] = kGridEmpty; },
       "Element Corner Node 9999 Out Of Range (0-26)"},
      {"plan mark", [](FemModelRecord& f) { f.planMarks[0][3][3] = 5; },
       "Plan Mark 5 Out Of Range (4444, 9999)"},
      {"state", [](FemModelRecord& f) { f.modelState = 3; },
       "Model State 3 Out Of Range (0, 1, 2, 9, 10)"},
      {"flag", [](FemModelRecord& f) { f.logScale = 2; }, "Log Scale 2 Out Of Range (0-1)"},
      {"load model", [](FemModelRecord& f) { f.loadModel = 12; },
       "Load Model 12 Out Of Range (0-11)"},
      {"mode column", [](FemModelRecord& f) { CopyFieldText(f.modeRows[4], "1352  40.000    Hz"); },
       "Mode Column 1352 Out Of Range (0-1351)"},
      {"text", [](FemModelRecord& f) { std::memset(f.elementSizeXText, '5', 11); },
       "Text Not Terminated"},
      {"mode row text", [](FemModelRecord& f) { std::memset(f.modeRows[99], '*', 40); },
       "Mode Rows Not Terminated"},
      // A layer text longer than the 7 characters its edit holds: shown cut, read whole.
      {"element layer", [](FemModelRecord& f) { CopyFieldText(f.elementLayerText, "00000003"); },
       "Element Layer 00000003 Longer Than 7 Characters"},
      {"node layer", [](FemModelRecord& f) { CopyFieldText(f.nodeLayerText, "0000000004"); },
       "Node Layer 0000000004 Longer Than 7 Characters"},
      {"mode layer", [](FemModelRecord& f) { CopyFieldText(f.modeLayerText, "1       "); },
       "Mode Layer 1        Longer Than 7 Characters"},
      {"pressure layer", [](FemModelRecord& f) { CopyFieldText(f.pressureLayerText, "2.000000"); },
       "Pressure Layer 2.000000 Longer Than 7 Characters"},
      {"size 1e38", [](FemModelRecord& f) { CopyFieldText(f.elementSizeXText, "1e38"); },
       "Element Size X 1e+38 Out Of Range (0.001-10 m)"},
      {"size nan", [](FemModelRecord& f) { CopyFieldText(f.elementSizeYText, "nan"); },
       "Element Size Y nan Out Of Range (0.001-10 m)"},
      {"size 1e39", [](FemModelRecord& f) { CopyFieldText(f.elementSizeZText, "1e39"); },
       "Element Size Z 1e+39 Out Of Range (0.001-10 m)"},
      {"size 0", [](FemModelRecord& f) { CopyFieldText(f.elementSizeXText, "0"); },
       "Element Size X 0 Out Of Range (0.001-10 m)"},
      {"size not a number", [](FemModelRecord& f) { CopyFieldText(f.elementSizeZText, "abc"); },
       "Element Size Z abc Out Of Range (0.001-10 m)"},
      {"pressure frequency inf",
       [](FemModelRecord& f) { CopyFieldText(f.pressureFrequencyText, "inf"); },
       "Pressure Frequency inf Out Of Range (0-50000 Hz)"},
      {"pressure frequency past the axis",
       [](FemModelRecord& f) { CopyFieldText(f.pressureFrequencyText, "50000.1"); },
       "Pressure Frequency 50000.1 Out Of Range (0-50000 Hz)"},
      {"pressure frequency negative",
       [](FemModelRecord& f) { CopyFieldText(f.pressureFrequencyText, "-1"); },
       "Pressure Frequency -1 Out Of Range (0-50000 Hz)"},
      {"pressure frequency trailing",
       [](FemModelRecord& f) { CopyFieldText(f.pressureFrequencyText, "68.89Hz"); },
       "Pressure Frequency 68.89Hz Out Of Range (0-50000 Hz)"},
      {"float", [](FemModelRecord& f) { f.savedShapes[19][1354] = std::nanf(""); },
       "Value Not Finite"},
      {"infinite", [](FemModelRecord& f) { f.speakerDelays[9] = INFINITY; }, "Value Not Finite"},
      {"absorption", [](FemModelRecord& f) { CopyFieldText(f.absorptionRows[5], "5     0.000"); },
       "Absorption Row 5 Out Of Range (0.001-1)"},
      // Read whole: "0.5abc" used to load as 0.5, a delay of 1e30 ms, node "5x" and "abc" to
      // reach the solvers as 5 and 0.
      {"absorption trailing",
       [](FemModelRecord& f) { CopyFieldText(f.absorptionRows[6], "6     0.5abc"); },
       "Absorption Row 6 Out Of Range (0.001-1)"},
      {"absorption negative",
       [](FemModelRecord& f) { CopyFieldText(f.absorptionRows[7], "7     -0.5"); },
       "Absorption Row 7 Out Of Range (0.001-1)"},
      {"delay far", [](FemModelRecord& f) { f.speakerDelays[3] = 1e30f; },
       "Speaker 4 Delay 1e+30 Out Of Range (-1000-1000 ms)"},
      {"delay just past", [](FemModelRecord& f) { f.speakerDelays[0] = -1000.5f; },
       "Speaker 1 Delay -1000.5 Out Of Range (-1000-1000 ms)"},
      {"speaker trailing", [](FemModelRecord& f) { CopyFieldText(f.speakerNodeTexts[1], "5x"); },
       "Speaker 2 Node 5x Out Of Range (-1349-1349)"},
      {"speaker no number", [](FemModelRecord& f) { CopyFieldText(f.speakerNodeTexts[8], "abc"); },
       "Speaker 9 Node abc Out Of Range (-1349-1349)"},
      {"speaker past the store",
       [](FemModelRecord& f) { CopyFieldText(f.speakerNodeTexts[0], "-1350"); },
       "Speaker 1 Node -1350 Out Of Range (-1349-1349)"},
      {"mike negative", [](FemModelRecord& f) { f.mikeNode = -1; },
       "Mike Node -1 Out Of Range (0-1349)"},
  };
  // The shapes the model holds now, to see that a refused file restores none.
  RoomMatrices.modeShapes[3][7] = 0.625f;
  for (const FemRefusal& c : cases) {
    auto bad = std::make_unique<FemModelRecord>(good);
    c.change(*bad);
    // Besides its one fault, each file carries a valid mode row for column 7 and a shape value of
    // 9 at node 3. A loader that restored shapes before it finished checking would turn
    // modeShapes[3][7] from 0.625 into 9. No case damages row 0, so this line hides none of the
    // faults.
    CopyFieldText(bad->modeRows[0], "7     40.000    Hz");
    bad->savedShapes[0][3] = 9.0f;
    const std::string path = Path("bad.FEM");
    WriteBytesTo(path, bad.get(), sizeof(FemModelRecord));
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadFemFile(FrameWindow, path.c_str()), 0) << c.name;
    // The whole text is compared, so a file refused for some other reason than the intended one
    // fails the case.
    EXPECT_EQ(LastBoxText(), std::string("This File is NOT Recognized\n\n") + c.problem) << c.name;
    // Checked on each pass, so a record damaged by one case is reported under that case's name and
    // not under a later one.
    EXPECT_TRUE(SameBytes(&good, FemModel, sizeof good)) << c.name;
    EXPECT_EQ(RoomMatrices.modeShapes[3][7], 0.625f) << c.name;
  }
}

// A state the program reaches by itself, and what shows that it is there.
struct ReachedFemState {
  // The predicate is asserted before the save. Without it a set-up that missed its state would
  // save an ordinary model, and the round trip would pass without testing anything.
  const char* name;
  std::function<void()> reach;
  std::function<bool(const FemModelRecord&)> there;
};

// Every state the program reaches is saved and opened again: accepted without a message, the
// same record back. A mesh build that stops at a limit keeps the numbering it made but sets no
// counts; "Nodes in Layer:" numbers the grid beside the counts of the mesh before; the
// microphone node is whatever was typed.
TEST_F(RoomModelFiles, EveryFemStateTheProgramReachesIsSavedAndOpenedAgain) {
  // Marks a block from the plan's origin. The counts must stay within 10 layers, 18 rows and 22
  // columns, the full plan that one case fills.
  const auto markBlock = [](int layers, int rows, int columns) {
    for (int l = 0; l < layers; ++l)
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
  };
  const auto cases = std::vector<ReachedFemState>{
      {"refused at the node limit",
       [&] {
         // 4 x 4 x 4 cells stand on 5 x 5 x 5 = 125 nodes, above the start-up limit of 100.
         RoomNodeLimit = 100;
         // The 64 cells are numbered 0-63 and the 125 nodes 0-124. Those numbers stay in the grids
         // while the element count remains 0, so the loader may not measure grid numbers against
         // the counts alone.
         markBlock(4, 4, 4);
         EXPECT_EQ(BuildFemMesh(FemMeshReport::Quiet), 1);
         EXPECT_STREQ(FemMeshRefusalText(),
                      "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 125 > 100");
       },
       [](const FemModelRecord& f) {
         return f.elementCount == 0 && f.elementGrid[3][3][3] == 63 && f.nodeGrid[4][4][4] == 124;
       }},
      {"refused for too many elements",
       [&] {
         // Fills the plan: 10 x 18 x 22 = 3960 elements against the 1000 a model can hold. The
         // nodes are numbered 0-4806, so one of them gets 4444, the same value as the mark of an
         // occupied cell, and the loader has to take it as a plain node number.
         markBlock(10, 18, 22);
         EXPECT_EQ(BuildFemMesh(FemMeshReport::Quiet), 1);
         EXPECT_STREQ(FemMeshRefusalText(), "Too Many Elements: 3960");
       },
       [](const FemModelRecord& f) {
         // Every one of the 11 x 19 x 23 corners numbered once, 4444 among them.
         return f.elementCount == 0 && f.elementGrid[9][17][21] == 3959 &&
                f.nextNodeNumber == 11 * 19 * 23 && f.nodeGrid[10][18][22] == 11 * 19 * 23 - 1;
       }},
      {"numbered beside an earlier mesh",
       [&] {
         // The extra cell in column 5 does not touch the block in columns 0-1. Renumbering without
         // meshing moves the next element number to 9 while the mesh still counts 8 elements.
         MeshSmallBlock();
         FemModel->planMarks[0][0][5] = kGridOccupied;
         NumberFemElementsAndNodes();
       },
       [](const FemModelRecord& f) {
         return f.elementCount == 8 && f.nextElementNumber == 9 && f.elementGrid[0][0][5] != 9999;
       }},
      {"microphone typed beyond the model",
       [&] {
         // Node 500 does not exist in a mesh of 27 nodes, yet it must load: the microphone is
         // checked against the store's range of 0-1349 and not against the model's own count.
         MeshSmallBlock();
         FemModel->mikeNode = 500;
       },
       [](const FemModelRecord& f) { return f.mikeNode == 500 && f.nodeCount == 27; }},
  };
  for (const ReachedFemState& c : cases) {
    // Each case starts from an empty model and the wide limit. This has to come before reach,
    // because the first case lowers the limit to 100 for itself.
    InitRoomModelDefaults(0, 0);
    RoomNodeLimit = 1350;
    c.reach();
    ASSERT_TRUE(c.there(*FemModel)) << c.name;
    const auto reached = std::make_unique<FemModelRecord>(*FemModel);
    const std::string path = Path("reached.FEM");
    ASSERT_EQ(WriteFemFile(FrameWindow, path.c_str()), 1) << c.name;
    // Empties the model between save and read, so that the matching record can only have come from
    // the file.
    InitRoomModelDefaults(0, 0);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadFemFile(FrameWindow, path.c_str()), 1) << c.name;
    EXPECT_EQ(LastBoxText(), "") << c.name;
    EXPECT_TRUE(SameBytes(reached.get(), FemModel, sizeof(FemModelRecord))) << c.name;
  }
}

// The DEL model as the program leaves it after a preset whose mesh stopped at the node limit,
// and after a mesh and its room modes: saved, reset and opened again, the same record back and
// the mesher's counts taken from it.
TEST_F(RoomModelFiles, EveryDelStateTheProgramReachesIsSavedAndOpenedAgain) {
  // The limit and the resolution together decide the outcome, and meshed tells which outcome the
  // preset has to reach.
  struct Case {
    const char* name;
    int32_t nodeLimit;
    int32_t resolution;
    bool meshed;
  };
  // "Fine Triangles" put 53 nodes on each of the nine planes; "Large Triangles" a few.
  for (const Case c : {Case{"refused at the node limit", 100, 3, false},
                       Case{"meshed and modes solved", 1350, 0, true}}) {
    InitRoomModelDefaults(0, 0);
    // Fine triangles need 53 x 9 = 477 nodes, which is over 100, so the mesher stops there. The
    // large triangles of the other case fit under 1350.
    RoomNodeLimit = c.nodeLimit;
    SelectDelLoadModel(3);  // "Room"
    DelModel->meshResolution = c.resolution;
    // The outline is checked before it is meshed, the order used wherever this file meshes a
    // preset floor plan.
    ASSERT_EQ(CheckFloorPlanBoundary(), 0) << c.name;
    ASSERT_EQ(MeshFloorPlanDelaunay(nullptr), c.meshed ? 0 : 1) << c.name;
    if (c.meshed) {
      // The test itself puts the model into state 3 before the solve. A successful solve moves it
      // on to 4.
      DelModel->modelState = 3;
      ASSERT_EQ(ComputeDelRoomModes(nullptr), 0) << c.name;
      ASSERT_EQ(DelModel->modelState, 4);
      // Makes sure that the record about to be saved lists at least one solved mode, so the round
      // trip covers the mode rows as well as the mesh.
      ASSERT_TRUE(ModeRowUsed(DelModel->modeRows[0]));
    } else {
      ASSERT_EQ(DelModel->elementCount, 0) << c.name;
    }
    const auto reached = std::make_unique<DelModelRecord>(*DelModel);
    const std::string path = Path("reached.DEL");
    ASSERT_EQ(WriteDelFile(FrameWindow, path.c_str()), 1) << c.name;
    // The reset clears the record, so the equality below depends on the read.
    ResetDelModel(nullptr);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadDelFile(FrameWindow, path.c_str()), 1) << c.name;
    EXPECT_EQ(LastBoxText(), "") << c.name;
    EXPECT_TRUE(SameBytes(reached.get(), DelModel, sizeof(DelModelRecord))) << c.name;
    // The mesher's counts are not fields of the record, so the loader has to derive them. The
    // refused case has 0 elements and gives 0 triangles, while its node count still follows the
    // floor points the record kept.
    EXPECT_EQ(DelMesh.state.triangleCount, reached->elementCount / 8) << c.name;
    EXPECT_EQ(DelMesh.state.nodeCount, reached->floorPointCount) << c.name;
  }
}

// One way to spoil a good DEL record, with the detail the message must give after the general
// sentence.
struct DelRefusal {
  const char* name;
  std::function<void(DelModelRecord&)> change;
  const char* problem;
};

TEST_F(RoomModelFiles, DelFilesWithAFieldOutOfRangeAreRefusedAndChangeNothing) {
  MakeHandDelModel(*DelModel);
  const auto good = std::make_unique<DelModelRecord>(*DelModel);
  // Some values lie inside the printed range and are refused for another reason. 12 elements are
  // not a multiple of 8, and 28 nodes are not a multiple of 9. Wedge nodes are stored as floats,
  // so 4.5 is possible in a file; it is refused, and the message shows its whole part, 4. Moving
  // the third corner to (20, 0) puts all three corners on y = 0, which leaves the triangle without
  // area. 8 x 313 = 2504 is one triangle above the 312 that 2496 elements allow.
  const auto cases = std::vector<DelRefusal>{
      {"points", [](DelModelRecord& d) { d.floorPointCount = 64; },
       "Floor Point Count 64 Out Of Range (0-63)"},
      {"grid x", [](DelModelRecord& d) { d.floorPoints[2].gridX = 73; },
       "Grid X 73 Out Of Range (0-72)"},
      {"grid y", [](DelModelRecord& d) { d.floorPoints[0].gridY = -2; },
       "Grid Y -2 Out Of Range (-1-60)"},
      {"elements not 8 T", [](DelModelRecord& d) { d.elementCount = 12; },
       "Element Count 12 Out Of Range (0-2496)"},
      {"too many triangles", [](DelModelRecord& d) { d.elementCount = 8 * 313; },
       "Element Count 2504 Out Of Range (0-2496)"},
      {"nodes not 9 n", [](DelModelRecord& d) { d.nodeCount = 28; },
       "Node Count 28 Out Of Range (0-1350)"},
      {"wedge node", [](DelModelRecord& d) { d.wedgeNodes[7][5] = 27.0f; },
       "Element Node 27 Out Of Range (0-26)"},
      {"wedge node part", [](DelModelRecord& d) { d.wedgeNodes[2][1] = 4.5f; },
       "Element Node 4 Out Of Range (0-26)"},
      {"flat triangle",
       [](DelModelRecord& d) { d.floorTriangles[0][4] = 20.0f, d.floorTriangles[0][5] = 0.0f; },
       "Floor Triangle 0 Out Of Range (0-0) Has No Area"},
      {"triangle off the plan", [](DelModelRecord& d) { d.floorTriangles[0][3] = 611.0f; },
       "Floor Triangle 0 Out Of Range (0-0) Off The Plan"},
      {"triangle far off the plan", [](DelModelRecord& d) { d.floorTriangles[0][0] = -3e38f; },
       "Floor Triangle 0 Out Of Range (0-0) Off The Plan"},
      {"state", [](DelModelRecord& d) { d.modelState = 1; },
       "Model State 1 Out Of Range (0, 2, 3, 4)"},
      {"resolution", [](DelModelRecord& d) { d.meshResolution = 4; },
       "Mesh Resolution 4 Out Of Range (0-3)"},
      {"edit mode", [](DelModelRecord& d) { d.nodeEditMode = 4.0f; },
       "Node Edit Mode 4 Out Of Range (0, 1, 2, 3)"},
      {"insertion past the table", [](DelModelRecord& d) { d.insertAfterNode = 63; },
       "Insert After Node 63 Out Of Range (-1-62)"},
      {"insertion below point 0", [](DelModelRecord& d) { d.insertAfterNode = -2; },
       "Insert After Node -2 Out Of Range (-1-62)"},
      {"load model", [](DelModelRecord& d) { d.loadModel = 4; }, "Load Model 4 Out Of Range (0-3)"},
      {"frame nodes", [](DelModelRecord& d) { d.frameNodes = 2; },
       "Frame Nodes 2 Out Of Range (0-1)"},
      {"text", [](DelModelRecord& d) { std::memset(d.layerText, '1', 20); }, "Text Not Terminated"},
      {"node layer", [](DelModelRecord& d) { CopyFieldText(d.layerText, "00000003"); },
       "Node Layer 00000003 Longer Than 7 Characters"},
      {"node layer of the whole field",
       [](DelModelRecord& d) { CopyFieldText(d.layerText, "0000000000000000003"); },
       "Node Layer 0000000000000000003 Longer Than 7 Characters"},
      {"grid 1e38", [](DelModelRecord& d) { CopyFieldText(d.gridSizeXText, "1e38"); },
       "Grid Size X 1e+38 Out Of Range (0.001-10 m)"},
      {"grid nan", [](DelModelRecord& d) { CopyFieldText(d.gridSizeYText, "nan"); },
       "Grid Size Y nan Out Of Range (0.001-10 m)"},
      {"grid 1e39", [](DelModelRecord& d) { CopyFieldText(d.gridSizeZText, "1e39"); },
       "Grid Size Z 1e+39 Out Of Range (0.001-10 m)"},
      {"grid negative", [](DelModelRecord& d) { CopyFieldText(d.gridSizeXText, "-0.2"); },
       "Grid Size X -0.2 Out Of Range (0.001-10 m)"},
      {"grid trailing", [](DelModelRecord& d) { CopyFieldText(d.gridSizeYText, "0.25m"); },
       "Grid Size Y 0.25m Out Of Range (0.001-10 m)"},
      {"delay", [](DelModelRecord& d) { d.speakerDelays[8] = 2000.0f; },
       "Speaker 9 Delay 2000 Out Of Range (-1000-1000 ms)"},
      {"speaker", [](DelModelRecord& d) { CopyFieldText(d.speakerNodeTexts[2], "1.5"); },
       "Speaker 3 Node 1.5 Out Of Range (-1349-1349)"},
      {"mike", [](DelModelRecord& d) { d.mikeNode = 1350; },
       "Mike Node 1350 Out Of Range (0-1349)"},
      {"mode column",
       [](DelModelRecord& d) { CopyFieldText(d.modeRows[19], "2000  40.000    Hz"); },
       "Mode Column 2000 Out Of Range (0-1351)"},
      {"float", [](DelModelRecord& d) { d.floorPoints[1].drawX = std::nanf(""); },
       "Value Not Finite"},
      {"absorption", [](DelModelRecord& d) { CopyFieldText(d.absorptionRows[1349], "1349  1.5"); },
       "Absorption Row 1349 Out Of Range (0.001-1)"},
  };
  for (const DelRefusal& c : cases) {
    auto bad = std::make_unique<DelModelRecord>(*good);
    c.change(*bad);
    const std::string path = Path("bad.DEL");
    WriteBytesTo(path, bad.get(), sizeof(DelModelRecord));
    plat::ClearMessageBoxRecord();
    // The good record would set this count to 1. A value of 99 after the read shows that the
    // refusal came before the mesher's state was touched.
    DelMesh.state.triangleCount = 99;
    EXPECT_EQ(ReadDelFile(FrameWindow, path.c_str()), 0) << c.name;
    EXPECT_EQ(LastBoxText(), std::string("This File is NOT Recognized\n\n") + c.problem) << c.name;
    EXPECT_TRUE(SameBytes(good.get(), DelModel, sizeof(DelModelRecord))) << c.name;
    EXPECT_EQ(DelMesh.state.triangleCount, 99) << c.name;
  }
}

TEST_F(RoomModelFiles, FemLoaderRestoresShapesCurveSizeAndGeometry) {
  MeshSmallBlock();
  FemModelRecord& f = *FemModel;
  // State 1 is what a FEM model has once its modes are solved.
  f.modelState = 1;
  // The number at the start of the text is the matrix column that the row's saved shape belongs
  // to.
  struct Row {
    int32_t row;
    const char* text;
  };
  // Rows 0..19 bring their saved shape into their own column; row 20 lists a mode only.
  const Row rows[] = {{0, "7     40.000    Hz"},
                      {1, "***"},
                      {2, "0     0.000    Hz"},
                      {19, "12    95.500    Hz"},
                      {20, "3     20.000    Hz"}};
  for (const Row& r : rows) CopyFieldText(f.modeRows[r.row], r.text);
  // The value names its source: row 2 at node 5 holds 205, and row 19 at node 5 holds 1905. A
  // shape restored from the wrong row or node therefore shows where it came from.
  for (int i = 0; i < kRoomSavedShapes; ++i)
    for (int n = 0; n < kRoomNodeSlots; ++n) f.savedShapes[i][n] = float(100 * i + n);
  // Halves of whole numbers are exact in a float, so the curve can be compared for equality after
  // the round trip.
  for (int k = 0; k < kRoomCurveWords; ++k) f.responseCurve[k] = 0.5f * float(k);
  CopyFieldText(f.elementSizeXText, "0.40");
  const std::string path = Path("modes.FEM");
  ASSERT_EQ(WriteFemFile(FrameWindow, path.c_str()), 1);

  // The value -1 occurs in no saved shape, so a column still at -1 was not written. The 20 columns
  // cover every column checked below.
  for (int n = 0; n < 27; ++n)
    for (int m = 0; m < 20; ++m) RoomMatrices.modeShapes[n][m] = -1.0f;
  // Eight words more than the 750 of the curve are filled, as guards that show a copy running past
  // the end.
  std::fill_n(FemResponseCurves[0], 758, -7.0f);
  // Sets the shared element size to 1 m on each axis, so that 0.40, 0.55 and 0.25 have to be put
  // there by the read.
  ParseRoomElementSize("1", "1", "1", 2);
  InitRoomModelDefaults(0, 0);
  ASSERT_EQ(ReadFemFile(FrameWindow, path.c_str()), 1);
  // Row 0 fills column 7, row 2 column 0 and row 19 column 12. Column 0 is a mode like the others
  // and must not be mistaken for an unused row.
  for (int n = 0; n < 27; ++n) {
    EXPECT_EQ(RoomMatrices.modeShapes[n][7], float(n)) << n;
    EXPECT_EQ(RoomMatrices.modeShapes[n][0], float(200 + n)) << n;
    EXPECT_EQ(RoomMatrices.modeShapes[n][12], float(1900 + n)) << n;
    EXPECT_EQ(RoomMatrices.modeShapes[n][3], -1.0f) << n;  // row 20: no shape
    EXPECT_EQ(RoomMatrices.modeShapes[n][1], -1.0f) << n;  // "***"
  }
  EXPECT_EQ(RoomMatrices.modeShapes[27][7], 0.0f);  // nodes beyond the model untouched
  for (int k = 0; k < 750; ++k) ASSERT_EQ(FemResponseCurves[0][k], 0.5f * float(k)) << k;
  for (int k = 750; k < 758; ++k) EXPECT_EQ(FemResponseCurves[0][k], -7.0f) << k;
  EXPECT_FLOAT_EQ(RoomElementSize[0], 0.40f);
  EXPECT_FLOAT_EQ(RoomElementSize[1], 0.55f);
  EXPECT_FLOAT_EQ(RoomElementSize[2], 0.25f);
  // The stored numbering gives the geometry: the node at grid layer 2, row 1, column 2.
  const int32_t node = FemModel->nodeGrid[2][1][2];
  // Checked before it is used as an index, because an empty grid cell holds 9999 and would point
  // far past the tables.
  ASSERT_GE(node, 0);
  ASSERT_LT(node, 27);
  // A coordinate is the grid index times the element size, with columns along x, rows along y and
  // layers along z: (0.80, 0.55, 0.50) m.
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[node][0], 2 * 0.40f);
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[node][1], 1 * 0.55f);
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[node][2], 2 * 0.25f);
  const int32_t element = FemModel->elementGrid[1][1][1];
  std::vector<int32_t> table(RoomMatrices.elementNodes[element],
                             RoomMatrices.elementNodes[element] + 8);
  std::vector<int32_t> corners;
  // The digits of k in base two choose the corner: the lowest steps the column, the next the row
  // and the highest the layer. For k = 5 that is nodeGrid[2][1][2].
  for (int k = 0; k < 8; ++k)
    corners.push_back(FemModel->nodeGrid[1 + k / 4][1 + (k / 2) % 2][1 + k % 2]);
  // Both lists are sorted, so the check covers which eight nodes the element has and leaves their
  // order in the table open.
  std::sort(table.begin(), table.end());
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(table, corners);
}

TEST_F(RoomModelFiles, DelLoaderRebuildsTheMeshTablesFromTheRecord) {
  DelModelRecord& d = *DelModel;
  MakeHandDelModel(d);
  CopyFieldText(d.modeRows[0], "7     33.000    Hz");
  // Quarters are exact in a float, so the restored shape can be compared for equality.
  for (int n = 0; n < 27; ++n) d.savedShapes[0][n] = 0.25f * float(n);
  for (int k = 0; k < kRoomCurveWords; ++k) d.responseCurve[k] = float(k);
  const std::string path = Path("hand.DEL");
  ASSERT_EQ(WriteDelFile(FrameWindow, path.c_str()), 1);

  // The mesher had more nodes and triangles than the file.
  DelMesh.state.nodeCount = 40;
  DelMesh.state.triangleCount = 30;
  // Guard words again: the curve takes 750 and the eight after them must keep -3.
  std::fill_n(DelResponseCurves[0], 758, -3.0f);
  InitRoomModelDefaults(0, 0);
  ASSERT_EQ(ReadDelFile(FrameWindow, path.c_str()), 1);
  EXPECT_EQ(DelMesh.state.nodeCount, 3);      // N = the polygon's points
  EXPECT_EQ(DelMesh.state.triangleCount, 1);  // T = elementCount / 8
  // The polygon takes the drawing positions, 50 here, and not the grid positions, which would give
  // 10.
  EXPECT_EQ(DelMesh.polygon[1].x, 50.0f);
  EXPECT_EQ(DelMesh.polygon[2].y, 50.0f);
  for (int n = 0; n < 27; ++n) EXPECT_EQ(RoomMatrices.modeShapes[n][7], 0.25f * float(n));
  for (int k = 0; k < 750; ++k) ASSERT_EQ(DelResponseCurves[0][k], float(k));
  for (int k = 750; k < 758; ++k) EXPECT_EQ(DelResponseCurves[0][k], -3.0f);
  // Grid 0.20 x 0.25 x 0.55 m per plan unit step of 10: element 2 (layer 2), corner 4 is
  // floor point (10, 0) one plane up: (10 0.2 0.1, 0, 30 0.55 0.1) m.
  const float* corners = RoomMatrices.elementCorners[2];
  EXPECT_FLOAT_EQ(corners[12], 0.2f);
  EXPECT_FLOAT_EQ(corners[13], 0.0f);
  EXPECT_FLOAT_EQ(corners[14], 1.65f);
  // Corner 5 of the top layer is floor point (0, 10) on the uppermost plane, and entry 3 x 5 + 1
  // is its y: 10 x 0.25 x 0.1 = 0.25 m.
  EXPECT_FLOAT_EQ(RoomMatrices.elementCorners[7][3 * 5 + 1], 10 * 0.25f * 0.1f);
  // With one triangle to a layer the element number equals the layer. The flat element table and
  // the mesher's table by layer and triangle must both hold the record's float node numbers as the
  // same integers.
  for (int l = 0; l < 8; ++l)
    for (int v = 0; v < 6; ++v) {
      EXPECT_EQ(RoomMatrices.elementNodes[l][v], 3 * l + v);
      EXPECT_EQ(DelMesh.wedges[l][0].node[v], 3 * l + v);
    }
  // Planes stand 10 plan units apart. Corner 4 of layer 5 is on plane 6, so its z is 60, and
  // corner 1 is on plane 5 at 50.
  EXPECT_EQ(DelMesh.wedges[5][0].corner[4].z, 60.0f);
  EXPECT_EQ(DelMesh.wedges[5][0].corner[1].z, 50.0f);
}

TEST_F(RoomModelFiles, ASaveFailingAtAnyStepKeepsTheOldFileAndNamesThePath) {
  const std::string path = Path("kept.FEM");
  ASSERT_EQ(WriteFemFile(FrameWindow, path.c_str()), 1);
  const std::vector<char> old = FileBytesOf(path);
  // The model now differs from the one in the file, so even a partly written new version would
  // change the bytes compared below.
  MeshSmallBlock();
  for (const plat::FileStep step :
       {plat::FileStep::Open, plat::FileStep::Write, plat::FileStep::ShortWrite,
        plat::FileStep::Flush, plat::FileStep::Rename}) {
    plat::ClearMessageBoxRecord();
    plat::SetFileFailureForTest(step);
    EXPECT_EQ(WriteFemFile(FrameWindow, path.c_str()), 0) << int(step);
    EXPECT_EQ(LastBoxText(), path) << int(step);
    EXPECT_EQ(FileBytesOf(path), old) << int(step);
    // Taken off before the next round arms its own step.
    plat::SetFileFailureForTest(plat::FileStep::None);
  }
  const std::string fresh = Path("never.DEL");
  plat::SetFileFailureForTest(plat::FileStep::Write);
  EXPECT_EQ(WriteDelFile(FrameWindow, fresh.c_str()), 0);
  // With no earlier file to keep, a failed save must leave nothing under the chosen name.
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

// Through the menus: a FEM model marked by clicks on the floor plan, solved, saved under a
// name without extension, emptied by "Room/House DEL 3D" and opened again.
TEST_F(RoomModelFiles, FemModelSavedAndOpenedThroughTheMenus) {
  // The helper asserts inside itself, and a failed assertion there returns only from the helper.
  // The wrapper ends this test as well, before it uses windows that are not open.
  ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemFloorPlan));
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  const plat::Rect client = plat::GetClientRect(plan);
  // Cells clicked at their centres on layer 0: columns 0-2, rows 0-1 (screen rows from the top
  // are 17 - row); the plan then copied to layers 1-9 and meshed.
  const FemPlanGeometry g = FemPlanGeometryOf(client.right, client.bottom);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const plat::Rect cell = FemPlanCellRect(g, r, c);
      // The click goes straight to the window procedure, so the mark can be checked after the loop
      // without pumping messages.
      plat::SendMessage(
          plan, plat::Msg::LButtonDown, plat::kMouseLeft,
          plat::MakeLParam((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }
  ASSERT_EQ(FemModel->planMarks[0][1][2], kGridOccupied);
  for (int l = 1; l < 2; ++l)
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
  // Two layers of 2 x 3 cells give 12 elements on 3 x 3 x 4 = 36 nodes.
  ASSERT_EQ(BuildFemMesh(), 0);
  ASSERT_EQ(SolveFemRoomModes(nullptr), 0);
  ASSERT_EQ(FemModel->modelState, 1);
  const auto solved = std::make_unique<FemModelRecord>(*FemModel);
  // Takes the second listed mode and asserts that it lies beyond column 0. Its shape is kept apart
  // because the solver's full shape table is outside the record.
  const int32_t column = ModeRowIndex(FemModel->modeRows[1]);
  ASSERT_GT(column, 0);
  std::vector<float> shape;
  for (int n = 0; n < FemModel->nodeCount; ++n) shape.push_back(RoomMatrices.modeShapes[n][column]);
  // Paints now, so that the picture taken next shows the marked cells.
  plat::UpdateWindow(plan);
  const plat::Image before = plat::CaptureClientArea(plan);
  const plat::Rect outer = plat::GetWindowRect(plan);

  // The answer is queued first because the chooser asks for it while the menu command is running.
  plat::QueueFileAnswer(folder_ + "/room");
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveFemFile));
  const std::string saved = folder_ + "/room.FEM";
  EXPECT_EQ(std::filesystem::file_size(saved), 321276u);
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0 - " + saved);

  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
  plat::PumpMessages();
  ASSERT_EQ(FemModel->elementCount, 0);
  // Clears the solved shape by hand, so that matching values after the read must have been
  // restored from the file's saved shapes.
  for (int n = 0; n < int(shape.size()); ++n) RoomMatrices.modeShapes[n][column] = 0.0f;

  plat::QueueFileAnswer(saved);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenFemFile));
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // Opening the file has to bring up the whole set of FEM windows and close the DEL ones that the
  // menu choice above had opened.
  for (const int32_t id : {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel,
                           kWinFemFrequencyResponse, kWinTabFemControl})
    EXPECT_TRUE(IsOpen(id)) << id;
  EXPECT_FALSE(IsOpen(kWinDelaunayFloorPlan));
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0 - " + saved);
  EXPECT_TRUE(SameBytes(solved.get(), FemModel, sizeof(FemModelRecord)));
  for (int n = 0; n < int(shape.size()); ++n)
    EXPECT_EQ(RoomMatrices.modeShapes[n][column], shape[size_t(n)]) << n;
  // The plan drawn again at the same size shows the same cells at the same pixels.
  const plat::Hwnd reopened = WindowHandle(kWinFemFloorPlan);
  // The cell rectangles in g were worked out for the earlier client area. The reopened window is
  // given the old outer size, and the client size is then asserted, so that g still applies and
  // the two pictures can be compared.
  plat::MoveWindow(reopened, outer.left, outer.top, outer.Width(), outer.Height());
  ASSERT_EQ(plat::GetClientRect(reopened).right, client.right);
  ASSERT_EQ(plat::GetClientRect(reopened).bottom, client.bottom);
  plat::UpdateWindow(reopened);
  const plat::Image after = plat::CaptureClientArea(reopened);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      // Samples a point three pixels in from the cell's lower right corner, where an occupied cell
      // shows its yellow fill.
      const plat::Rect cell = FemPlanCellRect(g, r, c);
      EXPECT_EQ(after.Pixel(cell.right - 3, cell.bottom - 3), plat::Rgb(255, 255, 0)) << r << c;
      EXPECT_EQ(after.Pixel(cell.right - 3, cell.bottom - 3),
                before.Pixel(cell.right - 3, cell.bottom - 3));
    }
}

// A FEM model swept and saved: opened again, the record is the same and the sweep's level curve
// is back in buffer 0.
TEST_F(RoomModelFiles, AFemModelSweptIsSavedAndOpenedAgain) {
  ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
  MeshSmallBlock();
  // Node 26 is the last of the block's 27 nodes.
  FemModel->mikeNode = 26;
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  // The sweep goes on after its start call has returned and needs messages pumped to advance, so
  // the test pumps until it reports that it is no longer active.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !RoomSweepActive(); }, 60000));
  ASSERT_EQ(LastBoxText(), "");
  ASSERT_EQ(FemModel->modelState, 2);
  const std::vector<float> level(FemResponseCurves[0], FemResponseCurves[0] + 750);
  // A NaN would never equal itself in the comparison at the end, and a flat curve would say little
  // about whether the words came back in order. Both are ruled out here.
  ASSERT_TRUE(std::all_of(level.begin(), level.end(), [](float v) { return std::isfinite(v); }));
  ASSERT_NE(level.front(), level.back());
  const auto swept = std::make_unique<FemModelRecord>(*FemModel);
  const std::string path = Path("swept.FEM");
  ASSERT_EQ(WriteFemFile(FrameWindow, path.c_str()), 1);
  // Overwrites the curve in buffer 0, so the read has to bring it back.
  std::fill_n(FemResponseCurves[0], 750, -5.0f);
  InitRoomModelDefaults(0, 0);
  ASSERT_EQ(ReadFemFile(FrameWindow, path.c_str()), 1);
  EXPECT_TRUE(SameBytes(swept.get(), FemModel, sizeof(FemModelRecord)));
  for (int k = 0; k < 750; ++k) ASSERT_EQ(FemResponseCurves[0][k], level[size_t(k)]) << k;
}

// At the start-up node limit of 100 the "Van (357 nodes)" preset, double-clicked on the Mesh
// page, is not meshed: the wire-mesh window's build stops at the limit and leaves its numbering.
// The model saved, cleared by "Clear" and opened again comes back whole and is drawn again.
TEST_F(RoomModelFiles, APresetOverTheNodeLimitIsSavedClearedAndOpenedAgain) {
  // Undoes the fixture's wider limit, since this test is about the limit a user starts with.
  RoomNodeLimit = 100;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinFemWireMesh));
  // Selects the first tab and returns its page afresh at each use, as the current page can be
  // another window after pages are rebuilt. It returns a value, so it uses EXPECT: a fatal
  // assertion works only in a function returning void.
  const auto meshPage = [] {
    const plat::Hwnd container = WindowHandleTable[TabContainer(kTabFemControl).handleId];
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, 0));
    EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_FEM_Mesh");
    return CurrentTabPage;
  };
  // The row is looked up by its text, so the test does not depend on the preset's place in the
  // list.
  int32_t van = -1;
  for (int32_t r = 0; r < kFemPresetCount; ++r)
    if (std::string(kFemLoadModelRows[r]) == "Van (357 nodes)") van = r;
  ASSERT_GE(van, 0);
  ASSERT_TRUE(plat::DoubleClickRow(meshPage(), kFemMeshLoadModelListId, van));
  // The repaint of the wire-mesh window is what builds the mesh here. Without it there would be no
  // refusal to read and no numbering in the record.
  plat::UpdateWindow(WindowHandle(kWinFemWireMesh));
  plat::PumpMessages();
  EXPECT_STREQ(FemMeshRefusalText(),
               "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 357 > 100");
  ASSERT_EQ(FemModel->elementCount, 0);
  ASSERT_GT(FemModel->nextElementNumber, 0);
  const auto preset = std::make_unique<FemModelRecord>(*FemModel);
  // The first marked cell of layer 0, drawn yellow on the floor plan.
  int32_t markedRow = -1, markedColumn = -1;
  // Both loops also test markedRow, so the first hit ends the outer loop too and later cells
  // cannot overwrite it.
  for (int r = 0; r < 18 && markedRow < 0; ++r)
    for (int c = 0; c < 22 && markedRow < 0; ++c)
      if (preset->planMarks[0][r][c] == kGridOccupied) markedRow = r, markedColumn = c;
  ASSERT_GE(markedRow, 0);

  plat::QueueFileAnswer(folder_ + "/van");
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveFemFile));
  const std::string saved = folder_ + "/van.FEM";
  ASSERT_EQ(std::filesystem::file_size(saved), 321276u);
  ASSERT_TRUE(plat::PressButton(meshPage(), kFemPageClearId));
  // Shows that the button emptied the plan, so the yellow cell found at the end has to come from
  // the file.
  ASSERT_EQ(FemModel->planMarks[0][markedRow][markedColumn], kGridEmpty);
  plat::ClearMessageBoxRecord();

  plat::QueueFileAnswer(saved);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenFemFile));
  plat::PumpMessages();
  EXPECT_EQ(LastBoxText(), "");
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0 - " + saved);
  EXPECT_TRUE(SameBytes(preset.get(), FemModel, sizeof(FemModelRecord)));
  // Asked for again after the file was opened, as opening may have made a new window.
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  plat::UpdateWindow(plan);
  const plat::Rect client = plat::GetClientRect(plan);
  const plat::Image picture = plat::CaptureClientArea(plan);
  const plat::Rect cell =
      FemPlanCellRect(FemPlanGeometryOf(client.right, client.bottom), markedRow, markedColumn);
  EXPECT_EQ(picture.Pixel(cell.right - 3, cell.bottom - 3), plat::Rgb(255, 255, 0));
}

// A DEL model whose modes were solved, saved and opened again through the menus after a reset:
// the "Delaunay 3D Modes" window draws the same mode field from the shapes the file brought.
TEST_F(RoomModelFiles, DelModesSavedAndOpenedAreDrawnAgain) {
  ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayModes));
  SelectDelLoadModel(3);  // "Room", in large triangles
  DelModel->meshResolution = 0;
  ASSERT_EQ(CheckFloorPlanBoundary(), 0);
  ASSERT_EQ(MeshFloorPlanDelaunay(nullptr), 0);
  DelModel->modelState = 3;
  ASSERT_EQ(SolveRoomModes(FrameWindow), 0);
  ASSERT_EQ(DelModel->modelState, 4);
  // The second listed mode: a shape that changes over the room.
  const int32_t column = ModeRowIndex(DelModel->modeRows[1]);
  ASSERT_GT(column, 0);
  // The mode to draw is a global outside the record. It is set again before the second picture, so
  // both show the same column whatever the reset and the open did to it.
  DelSelectedMode = column;
  const plat::Hwnd view = WindowHandle(kWinDelaunayModes);
  const plat::Rect outer = plat::GetWindowRect(view);
  // Marks the whole view for repainting, so that the update really draws the newly selected mode.
  plat::InvalidateWindow(view);
  plat::UpdateWindow(view);
  const plat::Image before = plat::CaptureClientArea(view);
  const auto solved = std::make_unique<DelModelRecord>(*DelModel);

  plat::QueueFileAnswer(folder_ + "/modes");
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveDelFile));
  ResetDelModel(nullptr);
  ASSERT_EQ(DelModel->modelState, 0);
  // The shape table must be empty before the open, or the second picture could be drawn from what
  // the solver left there.
  ASSERT_EQ(RoomMatrices.modeShapes[1][column], 0.0f);
  plat::QueueFileAnswer(folder_ + "/modes.DEL");
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDelFile));
  plat::PumpMessages();
  EXPECT_EQ(LastBoxText(), "");
  EXPECT_TRUE(SameBytes(solved.get(), DelModel, sizeof(DelModelRecord)));
  DelSelectedMode = column;
  const plat::Hwnd reopened = WindowHandle(kWinDelaunayModes);
  plat::MoveWindow(reopened, outer.left, outer.top, outer.Width(), outer.Height());
  plat::InvalidateWindow(reopened);
  plat::UpdateWindow(reopened);
  const plat::Image after = plat::CaptureClientArea(reopened);
  // The loop below reads both pictures at the same coordinates, so their sizes have to agree
  // first.
  ASSERT_EQ(after.Width(), before.Width());
  ASSERT_EQ(after.Height(), before.Height());
  // The field is there (many pixels neither white nor the frame's) and the same.
  int32_t coloured = 0, differing = 0;
  // Differences are counted and tested once, which avoids one report for each pixel. The coloured
  // count is needed as well, because two blank windows would also show no difference.
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x) {
      const plat::Colour c = after.Pixel(x, y);
      if (c != plat::Rgb(255, 255, 255) && c != plat::Rgb(0, 0, 0)) ++coloured;
      if (c != before.Pixel(x, y)) ++differing;
    }
  EXPECT_GT(coloured, 1000);
  EXPECT_EQ(differing, 0);
}

// "Save DEL File" and "Open DEL File": the hand-made mesh saved, the record changed, opened.
TEST_F(RoomModelFiles, DelModelSavedAndOpenedThroughTheMenus) {
  ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayFloorPlan));
  MakeHandDelModel(*DelModel);
  const auto made = std::make_unique<DelModelRecord>(*DelModel);
  plat::QueueFileAnswer(folder_ + "/plan");
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveDelFile));
  const std::string saved = folder_ + "/plan.DEL";
  EXPECT_EQ(std::filesystem::file_size(saved), 269152u);
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0 - " + saved);

  // Changes over to the FEM windows, so that opening the DEL file later has to switch the set of
  // windows back.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  InitRoomModelDefaults(0, 0);
  // Puts the plain title back, so that a title naming the file at the end comes from the open and
  // not from the earlier save.
  ResetFrameTitle();
  // A cancelled chooser changes nothing.
  plat::QueueFileAnswer(std::nullopt);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDelFile));
  EXPECT_EQ(DelModel->elementCount, 0);
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0");

  plat::QueueFileAnswer(saved);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDelFile));
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (const int32_t id : {kWinDelaunayFloorPlan, kWinDelaunayFloorMesh, kWinDelaunayModes,
                           kWinDelaunayFrequencyResponse, kWinTabDelControl})
    EXPECT_TRUE(IsOpen(id)) << id;
  EXPECT_FALSE(IsOpen(kWinFemFloorPlan));
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0 - " + saved);
  EXPECT_TRUE(SameBytes(made.get(), DelModel, sizeof(DelModelRecord)));
  // Emptying the FEM model after the read did not wipe the first elements' tables.
  EXPECT_FLOAT_EQ(RoomMatrices.elementCorners[1][3 * 4], 0.2f);
  // Corner 5 of element 1 is node 3 x 1 + 5 = 8, as the hand-made record numbers it.
  EXPECT_EQ(RoomMatrices.elementNodes[1][5], 8);
  EXPECT_EQ(DelMesh.state.triangleCount, 1);
}

// A model file whose element (FEM) or grid (DEL) size the model cannot use, opened through the
// frame's menu as a user does: refused with the field and its range named, the model and the
// shared sizes as they were, and the open windows repainting the model they hold. These sizes
// used to be taken ("1e38" then painted as +Inf pixels).
TEST_F(RoomModelFiles, ModelFilesWithASizeOutOfRangeAreRefusedThroughTheMenus) {
  // The offset lets one loop spoil a text field in either kind of record, since it works on the
  // bytes of the file and not on typed fields.
  struct Case {
    bool fem;
    size_t offset;  // of the size text in the record
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {true, offsetof(FemModelRecord, elementSizeXText), "1e38",
       "Element Size X 1e+38 Out Of Range (0.001-10 m)"},
      {true, offsetof(FemModelRecord, elementSizeYText), "nan",
       "Element Size Y nan Out Of Range (0.001-10 m)"},
      {true, offsetof(FemModelRecord, elementSizeZText), "1e39",
       "Element Size Z 1e+39 Out Of Range (0.001-10 m)"},
      {false, offsetof(DelModelRecord, gridSizeXText), "1e38",
       "Grid Size X 1e+38 Out Of Range (0.001-10 m)"},
      {false, offsetof(DelModelRecord, gridSizeYText), "nan",
       "Grid Size Y nan Out Of Range (0.001-10 m)"},
      {false, offsetof(DelModelRecord, gridSizeZText), "1e39",
       "Grid Size Z 1e+39 Out Of Range (0.001-10 m)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(
        c.fem ? cmd::kRoomFem3d : cmd::kRoomDel3d,
        c.fem ? kWinFemFloorPlan : kWinDelaunayFloorPlan));
    if (c.fem)
      MeshSmallBlock();
    else
      MakeHandDelModel(*DelModel);
    // The file: the model as it stands with one size out of range.
    const size_t size = c.fem ? sizeof(FemModelRecord) : sizeof(DelModelRecord);
    // The two record pointers share no common type, so one side is cast to make the conditional a
    // plain untyped pointer for both kinds.
    const void* model = c.fem ? static_cast<const void*>(FemModel) : DelModel;
    std::vector<char> bytes(static_cast<const char*>(model), static_cast<const char*>(model) + size);
    // The field is cleared first, so nothing of a longer old text remains behind the new one and
    // the text ends in a zero. Only the copy for the file is changed, and the model in memory
    // stays valid.
    std::memset(bytes.data() + c.offset, 0, 11);
    std::memcpy(bytes.data() + c.offset, c.text, std::strlen(c.text));
    const std::string path = Path(c.fem ? "sizes.FEM" : "sizes.DEL");
    WriteBytesTo(path, bytes.data(), bytes.size());
    const std::vector<char> before(static_cast<const char*>(model),
                                   static_cast<const char*>(model) + size);
    // The shared sizes are kept separately because they lie outside the record, so comparing the
    // record would not show a change to them.
    const float sizes[3] = {RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]};
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, c.fem ? cmd::kOpenFemFile : cmd::kOpenDelFile));
    plat::PumpMessages();
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), std::string("This File is NOT Recognized\n\n") + c.problem);
    EXPECT_TRUE(SameBytes(before.data(), model, size));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(RoomElementSize[k], sizes[k]) << k;
    // The windows repaint what the model holds, without a word.
    plat::ClearMessageBoxRecord();
    // The list covers both kinds of model, and the check for open windows picks those that belong
    // to the current case.
    for (const int32_t id : {kWinFemWireMesh, kWinFemSolidModel, kWinDelaunayFloorMesh,
                             kWinDelaunayModes})
      if (IsOpen(id)) {
        plat::InvalidateWindow(WindowHandle(id));
        plat::UpdateWindow(WindowHandle(id));
      }
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  }
}

// A model file opened through the frame's menu as a user does, its layer text filling the 7
// characters the layer edit holds: the page shows the whole text and the view reads the layer it
// names. One character more (the field holds up to 10, or 19) used to be shown cut to 7 while
// the views read the whole: it is refused with the field named, the model as it was.
TEST_F(RoomModelFiles, ALayerTextIsShownWholeOrRefusedThroughTheMenus) {
  // Besides the field's place in the record, each case names the edit that shows the text and the
  // function through which the view reads it, so both readers can be compared.
  struct Case {
    bool fem;
    size_t offset;  // of the layer text in the record
    int32_t edit;   // of the mesh page
    const char* name;
    int32_t (*layer)();  // the layer the view reads
  };
  const Case cases[] = {
      {true, offsetof(FemModelRecord, elementLayerText), kIdFemElementLayer, "Element Layer",
       FemElementLayer},
      {true, offsetof(FemModelRecord, nodeLayerText), kIdFemNodeLayer, "Node Layer", FemNodeLayer},
      {false, offsetof(DelModelRecord, layerText), kDelMeshNodeLayerId, "Node Layer",
       DelLayerTextPlane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(
        c.fem ? cmd::kRoomFem3d : cmd::kRoomDel3d,
        c.fem ? kWinFemFloorPlan : kWinDelaunayFloorPlan));
    const size_t size = c.fem ? sizeof(FemModelRecord) : sizeof(DelModelRecord);
    // The layer texts take 11 bytes in the FEM record and 20 in the DEL one, the closing zero
    // included.
    const size_t field = c.fem ? 11 : 20;
    const void* model = c.fem ? static_cast<const void*>(FemModel) : DelModel;
    auto meshPage = [&] {
      const plat::Hwnd container =
          WindowHandleTable[TabContainer(c.fem ? kTabFemControl : kTabDelControl).handleId];
      EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, 0));
      return CurrentTabPage;
    };
    // Saves the current model with another layer text and opens that file through the menu. It
    // returns nothing, so it may use fatal assertions, and its callers wrap it to stop when one
    // fails.
    auto open = [&](const char* layer) {
      std::vector<char> bytes(static_cast<const char*>(model),
                              static_cast<const char*>(model) + size);
      std::memset(bytes.data() + c.offset, 0, field);
      std::memcpy(bytes.data() + c.offset, layer, std::strlen(layer));
      const std::string path = Path(c.fem ? "layer.FEM" : "layer.DEL");
      WriteBytesTo(path, bytes.data(), bytes.size());
      plat::ClearMessageBoxRecord();
      plat::QueueFileAnswer(path);
      ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, c.fem ? cmd::kOpenFemFile : cmd::kOpenDelFile));
      plat::PumpMessages();
    };

    // Seven characters, the most the edit holds. The leading zeros make up the length without
    // changing the layer, which is still 3.
    ASSERT_NO_FATAL_FAILURE(open("0000003"));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::GetDlgItemText(meshPage(), c.edit), "0000003");
    EXPECT_EQ(c.layer(), 3);

    // Taken after the first open, because that open legitimately changed the layer text in the
    // model.
    const std::vector<char> before(static_cast<const char*>(model),
                                   static_cast<const char*>(model) + size);
    // Eight characters naming layer 2 and not 3, so a loader that took the text would show up in
    // both the edit and the view's layer.
    ASSERT_NO_FATAL_FAILURE(open("00000002"));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), std::string("This File is NOT Recognized\n\n") + c.name +
                                 " 00000002 Longer Than 7 Characters");
    EXPECT_TRUE(SameBytes(before.data(), model, size));
    EXPECT_EQ(plat::GetDlgItemText(meshPage(), c.edit), "0000003");
    EXPECT_EQ(c.layer(), 3);
  }
}

}  // namespace
}  // namespace kv::room_model_files_test
