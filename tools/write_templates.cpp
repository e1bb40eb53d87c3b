// The build step that writes every shipped filter and crossover template: walks the
// registered template families, encodes each template (tracing its nets) and writes the files
// into the folder named on the command line. Any inconsistency fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tools/templates/template_builder.h"
#include "tools/templates/template_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  kvtpl::TemplateSet set = kvtpl::BuildAllTemplates();
  std::string problems;
  std::set<std::string> names;
  int written = 0;
  for (const kvtpl::Template& t : set.all()) {
    if (!names.insert(t.file_name()).second) {
      problems += t.file_name() + ": described twice\n";
      continue;
    }
    kvtpl::EncodedTemplate image;
    const std::string error = kvtpl::EncodeTemplate(t, &image);
    if (!error.empty()) {
      problems += error;
      continue;
    }
    std::ofstream out(folder / t.file_name(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    if (!out) {
      problems += t.file_name() + ": cannot write\n";
      continue;
    }
    ++written;
  }
  if (!problems.empty()) {
    std::fprintf(stderr, "template errors:\n%s", problems.c_str());
    return 1;
  }
  std::printf("%d templates written to %s\n", written, folder.c_str());
  return 0;
}
