// The commands that write curves or values of a file into the current driver (the Import
// commands 401 to 406, "Import CLIO Directivity Data", "Import Balloon Data"), driven through the
// frame's menu as a user does. A driver typed into and not saved is asked for first: No, and a
// Cancel at the chooser, in the converter dialog or after a refused file, leave the record byte
// for byte as it was with its edited flag; Yes and a file write it, and the written driver is
// work a later command asks for.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/directivity_balloon.h"
#include "data/driver_file.h"
#include "data/import_resample.h"
#include "data/tests/balloon_image.h"
#include "data/tests/last_chance_questions.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_drivereditor.h"
#include "resources/dialog_import_column.h"
#include "resources/dialog_import_daas.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "platform/testing/file_bytes.h"

namespace kv {
namespace {

using ::kv::testing::kLoadDriverQuestion;

// A float printed with every digit needed to read back as the same value.
std::string ExactGridText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", double(value));
  return text;
}

// What each road reads and how its dialog imports: the file a Yes writes with, one that its
// import refuses (with the refusal's first words), and the button that imports.
struct WriteRoad {
  const char* name;
  int32_t command;
  enum Kind { kColumns, kDaas, kClioDirectivity, kBalloon } kind;
};
constexpr WriteRoad kWriteRoads[] = {
    {"Import IMP", cmd::kImportImp, WriteRoad::kColumns},
    {"Import LMS", cmd::kImportLms, WriteRoad::kColumns},
    {"Import LAUD", cmd::kImportLaud, WriteRoad::kColumns},
    {"Import CLIO", cmd::kImportClio, WriteRoad::kColumns},
    {"Import MLSSA", cmd::kImportMlssa, WriteRoad::kColumns},
    {"Import DAAS", cmd::kImportDaas, WriteRoad::kDaas},
    {"Import CLIO Directivity Data", cmd::kImportClioDirectivity, WriteRoad::kClioDirectivity},
    {"Import Balloon Data", cmd::kImportBalloon, WriteRoad::kBalloon},
};

// The value a written file holds at each grid point: an impedance in ohm, an SPL in dB for the
// CLIO directivity import.
constexpr float kFileImpedanceOhm = 7.25f;

class DriverWriteRoads : public ::kv::testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    // The start's driver saved: a driver as its file holds it, nothing to ask for.
    plat::QueueFileAnswer(folder_ + "/saved.WFR");
    Choose(cmd::kSaveDriverFile);
    ASSERT_FALSE(CurrentDriverEdited());
    DataStateFlag = 3;  // as after the start: only the driver's own state may ask
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    StartedProgram::TearDown();
  }

  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, id)) << id;
    plat::PumpMessages();
  }
  // Re replaced in the driver editor as a user does: the driver is edited, not saved.
  void TypeReIntoTheEditor() {
    Choose(cmd::kDriverEditor);
    plat::Hwnd page = CurrentTabPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(plat::GetClassName(page), "DriverEditor");
    ASSERT_TRUE(plat::ReplaceText(page, kDeRe, "7.5"));
    ASSERT_TRUE(CurrentDriverEdited());
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  plat::testing::BytesView RecordBytes() const {
    return plat::testing::BytesView(*CurrentDriverRecord);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A file the road's import takes: the impedance (the SPL for the CLIO directivity) on every
  // grid frequency; a balloon image of zero pressure with usable trailer codes.
  std::string GoodFile(const WriteRoad& road, float value = kFileImpedanceOhm) const {
    if (road.kind == WriteRoad::kBalloon) {
      ::kv::testing::BalloonImage image;
      image.Trailer(3.7f, 2.2f, 5.9f, 4, 6, 0);
      const std::vector<uint8_t>& bytes = image.bytes();
      return Write("good.BAL", std::string(bytes.begin(), bytes.end()));
    }
    std::string rows;
    for (float f : SystemFrequencyGrid()) {
      rows += ExactGridText(f) + "  " + ExactGridText(value);
      rows += road.kind == WriteRoad::kDaas ? "\r\n" : "  0\r\n";
    }
    return Write(road.kind == WriteRoad::kDaas ? "good.imp" : "good.txt", rows);
  }
  // A file the road refuses: text with no data, or a balloon file one byte short.
  std::string RefusedFile(const WriteRoad& road) const {
    if (road.kind == WriteRoad::kBalloon)
      return Write("short.BAL", std::string(size_t(kBalloonFileSize) - 1, '\0'));
    return Write("words.txt", "no data at all\r\n");
  }
  static int32_t ImportButton(const WriteRoad& road) {
    return road.kind == WriteRoad::kClioDirectivity ? kImportAmplitudeButton
                                                    : kImportImpedanceButton;
  }
  static const char* RefusalStart(const WriteRoad& road) {
    return road.kind == WriteRoad::kBalloon ? "This Balloon File is NOT Recognized"
                                            : "No Data Found In File\n";
  }
  // `command` answered No: its question alone, no chooser, the driver byte for byte as it was
  // with its edited flag.
  void ExpectNoLeavesTheDriver(int32_t command) {
    const std::vector<uint8_t> before = RecordBytes();
    const bool edited = CurrentDriverEdited();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    Choose(command);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    EXPECT_TRUE(RecordBytes() == before) << "the driver changed";
    EXPECT_EQ(CurrentDriverEdited(), edited);
  }
  // The edited driver as it stands, to compare after a command that must leave it.
  void KeepTheEditedDriver() {
    kept_ = RecordBytes();
    ASSERT_TRUE(CurrentDriverEdited());
  }
  void ExpectTheEditedDriverKept() {
    EXPECT_TRUE(RecordBytes() == kept_) << "the driver changed";
    EXPECT_TRUE(CurrentDriverEdited());
    EXPECT_EQ(std::string(FieldText(CurrentDriverRecord->parameters.re)), "7.5");
  }

  std::vector<uint8_t> kept_;
};

// No: nothing opens, nothing closes, the driver is as it was and the editor still shows it.
TEST_F(DriverWriteRoads, EveryImportAsksForAnEditedDriverAndNoKeepsIt) {
  TypeReIntoTheEditor();
  plat::Hwnd page = CurrentTabPage;
  for (const WriteRoad& road : kWriteRoads) {
    SCOPED_TRACE(road.name);
    ExpectNoLeavesTheDriver(road.command);
    EXPECT_EQ(std::string(FieldText(CurrentDriverRecord->parameters.re)), "7.5");
    ASSERT_TRUE(plat::IsWindow(page)) << "No closed the screen showing the driver";
    EXPECT_EQ(plat::GetDlgItemText(page, kDeRe), "7.5");
  }
}

// Yes, then a Cancel at each later step: the chooser, the converter dialog (corrections typed
// into it first), a refused file. The driver stays byte for byte, the edited flag included.
TEST_F(DriverWriteRoads, ACancelAfterYesAtEveryStepLeavesTheEditedDriver) {
  TypeReIntoTheEditor();
  enum Step { kChooser, kDialog, kRefusal };
  for (const WriteRoad& road : kWriteRoads) {
    for (Step step : {kChooser, kDialog, kRefusal}) {
      if (step == kDialog && road.kind == WriteRoad::kBalloon) continue;  // it has no dialog
      SCOPED_TRACE(std::string(road.name) + " step " + std::to_string(int(step)));
      KeepTheEditedDriver();
      plat::ClearMessageBoxRecord();
      plat::ClearFileDialogRecord();
      plat::QueueMessageBoxAnswer(plat::kAnswerYes);
      std::vector<std::string> expected{kLoadDriverQuestion};
      bool dialog_ran = false;
      if (step == kChooser) {
        plat::QueueFileAnswer(std::nullopt);
      } else if (step == kDialog) {
        plat::QueueFileAnswer(GoodFile(road));
        plat::QueueDialogAction([&](plat::Hwnd d) {
          dialog_ran = true;
          EXPECT_TRUE(plat::TypeText(d, kImportScaleEdit, "3"));
          EXPECT_TRUE(plat::TypeText(d, kImportEfficiencyEdit, "91"));
          EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
        });
      } else {
        plat::QueueFileAnswer(RefusedFile(road));
        if (road.kind != WriteRoad::kBalloon) {
          plat::QueueDialogAction([&](plat::Hwnd d) {
            dialog_ran = true;
            EXPECT_TRUE(plat::PressButton(d, ImportButton(road)));
            EXPECT_TRUE(plat::IsWindow(d)) << "a refused file leaves the dialog open";
            EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
          });
        }
      }
      Choose(road.command);
      const std::vector<std::string> shown = plat::ShownMessageTexts();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown[0], kLoadDriverQuestion);
      if (step == kRefusal) {
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].rfind(RefusalStart(road), 0), 0u) << shown[1];
      } else {
        EXPECT_EQ(shown.size(), 1u);
      }
      EXPECT_EQ(dialog_ran, step != kChooser && road.kind != WriteRoad::kBalloon);
      EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);
      ExpectTheEditedDriverKept();
    }
  }
}

// Yes and a file: the driver holds the file's curve, and a driver written so is work: the next
// import asks for it, and so does File > Open Driver File.
TEST_F(DriverWriteRoads, YesWritesTheFileAndTheWrittenDriverIsAskedForNext) {
  float value = 5.0f;  // another each road, so that each import changes the driver
  for (const WriteRoad& road : kWriteRoads) {
    SCOPED_TRACE(road.name);
    value += road.kind == WriteRoad::kClioDirectivity ? 80.0f : 0.25f;
    // From the saved driver: nothing to ask for, and the import writes.
    plat::QueueFileAnswer(folder_ + "/saved.WFR");
    Choose(cmd::kSaveDriverFile);
    ASSERT_FALSE(CurrentDriverEdited());
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    const std::vector<uint8_t> saved = RecordBytes();
    plat::QueueFileAnswer(GoodFile(road, value));
    if (road.kind != WriteRoad::kBalloon) {
      plat::QueueDialogAction([&](plat::Hwnd d) {
        EXPECT_TRUE(plat::PressButton(d, ImportButton(road)));
      });
    }
    Choose(road.command);
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    EXPECT_TRUE(CurrentDriverEdited()) << "a written driver is unsaved work";
    EXPECT_FALSE(RecordBytes() == saved);
    switch (road.kind) {
      case WriteRoad::kColumns:
      case WriteRoad::kDaas:
        EXPECT_FLOAT_EQ(CurrentDriverRecord->curves.impedance[300], value);
        break;
      case WriteRoad::kClioDirectivity:
        EXPECT_FLOAT_EQ(CurrentDriverRecord->curves.spl_db[300], value);
        break;
      case WriteRoad::kBalloon:
        break;  // its levels are its own module's tests'; here: it wrote
    }

    // The same import again asks now, and so does File > Open Driver File; No keeps the
    // written driver.
    ExpectNoLeavesTheDriver(road.command);
    ExpectNoLeavesTheDriver(cmd::kOpenDriverFile);
  }
}

// Opening the screens that write results into the driver, and paging through their tabs, writes
// nothing into it: the saved driver stays as its file holds it and File > Open asks nothing.
TEST_F(DriverWriteRoads, OpeningTheWritingScreensIsNoEditOfTheDriver) {
  const DriverParameterTexts texts = CurrentDriverRecord->parameters;
  const std::vector<uint8_t> curves(
      reinterpret_cast<const uint8_t*>(&CurrentDriverRecord->curves),
      reinterpret_cast<const uint8_t*>(&CurrentDriverRecord->curves) + sizeof(DriverRecordCurves));
  const struct {
    int32_t command;
    TabContainerId container;  // whose tabs are shown in turn, or kTabContainerCount for none
  } screens[] = {
      {cmd::kDriverEditor, kTabEditorControl},
      {cmd::kMeasurementSystems, kTabMlsControl},
      {cmd::kNonLinearParameters1, kTabContainerCount},
      {cmd::kNonLinearParameters2, kTabContainerCount},
      {cmd::kMinimumPhase, kTabContainerCount},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.command);
    Choose(screen.command);
    if (screen.container == kTabContainerCount) continue;
    plat::Hwnd container = WindowHandleTable[TabContainer(screen.container).handleId];
    ASSERT_NE(container, nullptr);
    const int32_t tabs = plat::TabGetCount(container, kContainerTabControlId);
    ASSERT_GT(tabs, 1);
    for (int32_t tab = 0; tab < tabs; ++tab) {
      SCOPED_TRACE(tab);
      ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
      plat::PumpMessages();
      EXPECT_FALSE(CurrentDriverEdited());
    }
  }
  EXPECT_FALSE(CurrentDriverEdited());
  EXPECT_EQ(std::memcmp(&CurrentDriverRecord->parameters, &texts, sizeof texts), 0);
  EXPECT_EQ(std::memcmp(&CurrentDriverRecord->curves, curves.data(), curves.size()), 0);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kOpenDriverFile);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
}

// What counts as work: any byte a save would write that differs from the saved image, whichever
// part of the driver holds it (its own texts and curves, the box design, the polar slots, the
// Volterra curves, the turntable rows, the working baffle and design texts a save packs in). A
// value put back as it was is no work; the preferences a save copies in, the view settings the
// screens write as they are shown and the schematic drawing (asked for on its own) are not the
// driver's; a save or a replacement takes the driver
// as it stands.
TEST_F(DriverWriteRoads, EveryByteASaveWritesCountsAndAValuePutBackDoesNot) {
  DriverRecord& r = *CurrentDriverRecord;
  ASSERT_FALSE(CurrentDriverEdited());
  const struct {
    const char* name;
    uint8_t* byte;
    bool work;
  } fields[] = {
      {"notes, first byte", reinterpret_cast<uint8_t*>(r.notes), true},
      {"Re", reinterpret_cast<uint8_t*>(r.parameters.re), true},
      {"driver model, last byte", reinterpret_cast<uint8_t*>(r.parameters.driver_model) + 18, true},
      {"SPL, first point", reinterpret_cast<uint8_t*>(r.curves.spl_db), true},
      {"impedance imaginary, last byte",
       reinterpret_cast<uint8_t*>(&r.curves) + sizeof(DriverRecordCurves) - 1, true},
      {"box Vb text", reinterpret_cast<uint8_t*>(r.enclosure_box_texts[0]), true},
      {"box Qb text, last byte", reinterpret_cast<uint8_t*>(r.enclosure_box_texts[14]) + 10, true},
      {"vent text", reinterpret_cast<uint8_t*>(r.vent_fb1), true},
      {"polar slot flag",
       reinterpret_cast<uint8_t*>(&r.circuit.schematic.values[kPolarVerticalBase].parameters[14]),
       true},
      {"polar slot level",
       reinterpret_cast<uint8_t*>(&r.circuit.schematic.values[kPolarHorizontalBase + 36]
                                      .transfer_real[100]),
       true},
      {"Volterra curve", reinterpret_cast<uint8_t*>(&r.volterra_curves[4][749]), true},
      {"turntable row", reinterpret_cast<uint8_t*>(&r.turntable.horizontal_db[3][200]), true},
      {"turntable state word", reinterpret_cast<uint8_t*>(&r.turntable.state_words[2]), true},
      {"voice-coil model value", reinterpret_cast<uint8_t*>(&r.voice_coil_model_values[6]), true},
      {"Volterra text", reinterpret_cast<uint8_t*>(r.volterra_texts[18]), true},
      {"working optimizer target",
       reinterpret_cast<uint8_t*>(WorkingDesign.optimizer_target_texts[2]), true},
      {"working baffle corner", reinterpret_cast<uint8_t*>(&BaffleRecord->nodes[1].x), true},
      // A save copies these from the working state: the record's own copy is no work.
      {"record copy of the optimizer target",
       reinterpret_cast<uint8_t*>(r.optimizer_target_texts[2]), false},
      {"record copy of the baffle", reinterpret_cast<uint8_t*>(&r.baffle.nodes[1].x), false},
      // The view settings the screens write as they are shown.
      {"transfer function text", reinterpret_cast<uint8_t*>(r.transfer_function_texts[3]), false},
      {"import delay text", reinterpret_cast<uint8_t*>(r.import_adjust_texts[1]), false},
      {"plot mode", reinterpret_cast<uint8_t*>(&r.driver_plot_mode), false},
      {"box plot scale", reinterpret_cast<uint8_t*>(r.box_plot_scale_texts[13]), false},
      // The preferences a save copies in, and the schematic drawing.
      {"working range code", reinterpret_cast<uint8_t*>(&FrequencyRangeCodes[3]), false},
      {"element parameter", reinterpret_cast<uint8_t*>(&CadValueRecords[5]->parameters[3]), false},
      {"element parameter in the record",
       reinterpret_cast<uint8_t*>(&r.circuit.schematic.values[5].parameters[13]), false},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    *f.byte ^= 0x5a;
    EXPECT_EQ(CurrentDriverEdited(), f.work);
    *f.byte ^= 0x5a;  // back as it was
    EXPECT_FALSE(CurrentDriverEdited()) << "a value put back as it was";
  }
  // The crossover mode, a preference, is no work either.
  const int32_t mode = WorkingCadAutoMode();
  SetWorkingCadAutoMode(1 - mode);
  EXPECT_FALSE(CurrentDriverEdited());
  SetWorkingCadAutoMode(mode);
  // A save takes the driver as it stands: its box text is the file's now.
  CopyFieldText(r.enclosure_box_texts[0], "40");
  EXPECT_TRUE(CurrentDriverEdited());
  plat::QueueFileAnswer(folder_ + "/saved.WFR");
  Choose(cmd::kSaveDriverFile);
  EXPECT_FALSE(CurrentDriverEdited());
  // So does a replacement.
  CopyFieldText(r.enclosure_box_texts[0], "41");
  EXPECT_TRUE(CurrentDriverEdited());
  NoteCurrentDriverReplaced();
  EXPECT_FALSE(CurrentDriverEdited());
}

}  // namespace
}  // namespace kv
