// A baffle record and a current driver record of the test's own, put in place
// of the program-wide ones, with the diffraction settings at their start-up
// values and the message record cleared; outlines are set from corner lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "records/driver_record.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::testing {

class BaffleRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedBaffle_ = BaffleRecord;
    savedDriver_ = CurrentDriverRecord;
    baffle_ = std::make_unique<BaffleImage>();
    driver_ = std::make_unique<DriverRecord>();
    SetDefaultBaffleOutline(*baffle_);
    driver_->mic_distance = 100.0f;
    BaffleRecord = baffle_.get();
    CurrentDriverRecord = driver_.get();
    ResetDiffractionOptions();
    BaffleElements = BaffleElementTables{};
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    BaffleRecord = savedBaffle_;
    CurrentDriverRecord = savedDriver_;
    plat::ClearMessageBoxRecord();
  }

  // A closed outline of the corners given, with the closing copy of corner 0.
  void SetOutline(const std::vector<std::pair<float, float>>& corners) {
    BaffleImage& b = *baffle_;
    for (BaffleNode& n : b.nodes) n = BaffleNode{};
    for (size_t k = 0; k < corners.size(); ++k) {
      b.nodes[k].x = corners[k].first;
      b.nodes[k].y = corners[k].second;
    }
    b.nodes[corners.size()].x = corners[0].first;
    b.nodes[corners.size()].y = corners[0].second;
    BaffleNodeCount(b) = int32_t(corners.size());
    b.closed_state = kBaffleClosed;
  }

  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }

  std::unique_ptr<BaffleImage> baffle_;
  std::unique_ptr<DriverRecord> driver_;
  BaffleImage* savedBaffle_ = nullptr;
  DriverRecord* savedDriver_ = nullptr;
};

}  // namespace kv::testing
