// A started program in a fresh working folder, with the file modules' working values reset,
// and small helpers to write crafted record files and read files back as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

// A record's bytes where it lies: a vector when kept, compared in place.
template <typename Record>
plat::testing::BytesView BytesOf(const Record& record) {
  return plat::testing::BytesView(record);
}

// Texts of the message boxes shown since the last clear, in order.
inline std::vector<std::string> ShownTexts() {
  return plat::ShownMessageTexts();
}

class FileModuleTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    WorkingDesign = DesignWorkingState{};
    ActiveProjectSlot = 0;
    for (char* buffer :
         {DriverFileName, DriverFileTitle, ProjectFileName, ProjectFileTitle, ActiveProjectPath})
      buffer[0] = '\0';
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::SetFileFailureForTest(plat::FileStep::None);
  }

  void TearDown() override {
    plat::SetFileFailureForTest(plat::FileStep::None);
    StartedProgram::TearDown();
  }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // A copy of the current driver record (the defaults after start-up).
  std::unique_ptr<DriverRecord> DefaultDriver() const {
    // Every byte is copied over: no zeroing of 3.5 MB first.
    auto record = std::make_unique_for_overwrite<DriverRecord>();
    std::memcpy(record.get(), CurrentDriverRecord, sizeof(DriverRecord));
    return record;
  }
  std::unique_ptr<ProjectRecord> CopyOfProject(int32_t slot) const {
    auto record = std::make_unique_for_overwrite<ProjectRecord>();
    std::memcpy(record.get(), ProjectSlotRecord(slot), sizeof(ProjectRecord));
    return record;
  }
  // A valid driver file whose notes begin with `notes`.
  // The current record with its notes replaced, written in three pieces rather than from a
  // copy of 3.5 MB.
  std::string WriteDriver(const std::string& name, const std::string& notes) const {
    const DriverRecord& current = *CurrentDriverRecord;
    char patched[sizeof current.notes];
    std::memcpy(patched, current.notes, sizeof patched);
    std::strncpy(patched, notes.c_str(), sizeof patched - 1);
    const auto* bytes = reinterpret_cast<const char*>(&current);
    const size_t at = size_t(reinterpret_cast<const char*>(current.notes) - bytes);
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, std::streamsize(at));
    out.write(patched, std::streamsize(sizeof patched));
    out.write(bytes + at + sizeof patched, std::streamsize(sizeof(DriverRecord) - at - sizeof patched));
    return path;
  }
};

}  // namespace kv::testing
