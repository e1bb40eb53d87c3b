// Records of the test's own in place of the program-wide ones the front views read: the
// current driver and the five driver slots, the twenty slot placements, the baffle (the
// default 50 x 80 cm rectangle), the first project record and an empty schematic of 256
// element and value records with their labels. The working design, the trace slots and the
// front views' state start at their defaults; everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/driver_outline_geometry.h"
#include "baffle/front_panel_state.h"
#include "store/cad_store.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::testing {

// Swaps the program's global records for storage inside the test object, so the code under test
// runs unchanged on data each test controls. SetUp saves the global pointers and states, builds
// fresh records and points the globals at them; TearDown puts the saved ones back before the
// members that own the replacements are destroyed. The helpers write to the same storage, so a
// change made through them is visible through the globals at once. A derived fixture with its own
// SetUp must call this one before using any helper.
class FrontPanelRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.current = CurrentDriverRecord;
    for (int32_t k = 0; k < kDriverSlotCount; ++k) saved_.slots[k] = DriverSlotRecords[k];
    // The placements, elements, values and labels are reached through tables of pointers, so
    // saving the table's address is enough: the program's own table is replaced whole and its
    // entries stay as they were.
    saved_.placements = SlotPlacements;
    saved_.baffle = BaffleRecord;
    saved_.project = ProjectSlotRecords[0];
    saved_.elements = CadElements;
    saved_.values = CadValueRecords;
    saved_.labels = ComponentLabels;
    saved_.design = WorkingDesign;
    saved_.traces = SystemDriverSlots;

    for (auto& d : drivers_) d = std::make_unique<DriverRecord>();
    CurrentDriverRecord = drivers_[0].get();
    // The index is shifted by one so that it equals the slot kind: Driver(4) is
    // DriverSlotRecords[3], and Driver(0) is the current driver.
    for (int32_t k = 0; k < kDriverSlotCount; ++k) DriverSlotRecords[k] = drivers_[k + 1].get();
    for (int32_t i = 0; i < kSlotPlacementCount; ++i) {
      placementStore_[i] = SlotPlacement{};
      // Positions are in millimetres, so (250, 400) is the centre of the 50 x 80 cm panel.
      placementStore_[i].x = 250.0f;
      placementStore_[i].y = 400.0f;
      placementPointers_[i] = &placementStore_[i];
    }
    SlotPlacements = placementPointers_.data();
    baffle_ = std::make_unique<BaffleImage>();
    SetDefaultBaffleOutline(*baffle_);
    BaffleRecord = baffle_.get();
    project_ = std::make_unique<ProjectRecordBlock>();
    std::memset(project_->bytes, 0, sizeof project_->bytes);
    ProjectSlotRecords[0] = project_.get();
    // Has to follow the memset, which would wipe it, and goes through Project(), which needs
    // project_ already made.
    Project().box_dimensions[2] = 30.0f;
    for (int32_t i = 0; i < kCadMaxElements; ++i) {
      elementStore_[i] = CadElementRecord{};
      elementPointers_[i] = &elementStore_[i];
      valueStore_[i] = std::make_unique<CadValueRecord>();
      valuePointers_[i] = valueStore_[i].get();
      // Clearing the whole field first leaves zeros, not bytes of an earlier use, behind the three
      // asterisks.
      std::memset(labelStore_[i], 0, kComponentLabelBytes);
      std::snprintf(labelStore_[i], kComponentLabelBytes, "***");
      labelPointers_[i] = labelStore_[i];
    }
    CadElements = elementPointers_.data();
    CadValueRecords = valuePointers_.data();
    ComponentLabels = labelPointers_.data();

    WorkingDesign = DesignWorkingState{};
    SystemDriverSlots = SystemDriverSlotsRecord{};
    ResetDiffractionOptions();
    ResetFrontPanelState();
    SlotOutlineGeometry = SlotOutlineStore{};
    // Runs after the globals were redirected; earlier, these writes would land in the program's
    // own records. With both ribbon sizes "0.0" a tweeter is painted as a dome, so a test wanting
    // a ribbon sets them itself.
    for (DriverRecord* d : {CurrentDriverRecord, DriverSlotRecords[0], DriverSlotRecords[1],
                            DriverSlotRecords[2], DriverSlotRecords[3], DriverSlotRecords[4]}) {
      SetDriverText(d->parameters.ribbon_width, "0.0");
      SetDriverText(d->parameters.ribbon_height, "0.0");
    }
    plat::ClearMessageBoxRecord();
  }

  void TearDown() override {
    CurrentDriverRecord = saved_.current;
    for (int32_t k = 0; k < kDriverSlotCount; ++k) DriverSlotRecords[k] = saved_.slots[k];
    SlotPlacements = saved_.placements;
    BaffleRecord = saved_.baffle;
    ProjectSlotRecords[0] = saved_.project;
    CadElements = saved_.elements;
    CadValueRecords = saved_.values;
    ComponentLabels = saved_.labels;
    WorkingDesign = saved_.design;
    SystemDriverSlots = saved_.traces;
    ResetFrontPanelState();
    plat::ClearMessageBoxRecord();
  }

  // Taking the field as an array reference keeps its size N, which a plain pointer would lose.
  template <size_t N>
  static void SetDriverText(char (&field)[N], const char* text) {
    CopyFieldText(field, text);
  }
  // The record of a slot kind 0..5.
  DriverRecord& Driver(int32_t kind) { return *drivers_[size_t(kind)]; }
  SlotPlacement& Placement(int32_t slot) { return placementStore_[size_t(slot)]; }
  ProjectRecord& Project() { return *reinterpret_cast<ProjectRecord*>(project_->bytes); }
  CadElementRecord& Element(int32_t i) { return elementStore_[size_t(i)]; }
  void SetLabel(int32_t i, const std::string& text) {
    std::memset(labelStore_[i], 0, kComponentLabelBytes);
    // A text shorter than the field is closed by the zeros of the memset; one that fills it, or is
    // cut to fit, has no closing zero.
    std::memcpy(labelStore_[i], text.data(), std::min<size_t>(text.size(), kComponentLabelBytes));
  }
  // Only sets the flag and the kind. Sizes, names and list rows follow when the test calls
  // RefreshSlotDrivers or UpdateSlotDelayList.
  void SwitchOn(int32_t slot, int32_t kind) {
    SystemDriverSlots.on_flags[slot] = 1;
    SystemDriverSlots.driver_kinds[slot] = kind;
  }

  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }

  // Colour of an image pixel, and whether any pixel of a small square around it has a colour.
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour c, int32_t r = 1) {
    // The default r of 1 covers 3 x 3 = 9 pixels, which tolerates a shape rounded one pixel off.
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx)
        if (image.Pixel(x + dx, y + dy) == c) return true;
    return false;
  }

 private:
  // The pointers are borrowed from the program and never freed here; design and traces are full
  // copies, because those globals are overwritten in place.
  struct Saved {
    DriverRecord* current;
    DriverRecord* slots[kDriverSlotCount];
    SlotPlacement** placements;
    BaffleImage* baffle;
    ProjectRecordBlock* project;
    CadElementRecord** elements;
    CadValueRecord** values;
    char** labels;
    DesignWorkingState design;
    SystemDriverSlotsRecord traces;
  } saved_{};
  std::array<std::unique_ptr<DriverRecord>, 6> drivers_;
  std::array<SlotPlacement, kSlotPlacementCount> placementStore_{};
  std::array<SlotPlacement*, kSlotPlacementCount> placementPointers_{};
  std::unique_ptr<BaffleImage> baffle_;
  std::unique_ptr<ProjectRecordBlock> project_;
  std::array<CadElementRecord, kCadMaxElements> elementStore_{};
  std::array<CadElementRecord*, kCadMaxElements> elementPointers_{};
  std::array<std::unique_ptr<CadValueRecord>, kCadMaxElements> valueStore_;
  std::array<CadValueRecord*, kCadMaxElements> valuePointers_{};
  char labelStore_[kCadMaxElements][kComponentLabelBytes];
  std::array<char*, kCadMaxElements> labelPointers_{};
};

}  // namespace kv::testing
