// Entry point of every test program: starts the application object in test
// mode, headless unless QT_QPA_PLATFORM says otherwise, runs the tests and
// stops it again. Listing the tests (as CTest's discovery does) needs no
// toolkit at all.
//
// A folder's test files are one program (cmake/KvTargets.cmake); CTest runs it
// with --kv_source=NAME.cpp, or a comma-separated list of names, which runs the
// tests defined in those files only (of those --gtest_filter selects, if given).
// --kv_sources=A.cpp,B.cpp,... runs nothing and fails, naming them, when a test
// is defined in none of the files listed (a test in a header, which no
// per-file run would reach).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/app.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>

#include <cstdint>

// The sanitiser's allocator hooks (declared here: GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// The ends of this program's zero-initialised data, from the linker.
extern "C" char __bss_start[], _end[];

// A sanitised test program spends much of its time taking fresh pages: every
// allocation of a megabyte or more is a mapping of its own, taken new and
// handed back at every free, and the leak check at exit reads the whole
// zero-initialised data, tens of megabytes the program mostly never wrote,
// page by page. Each first touch of a small page is a fault, and under a
// virtual machine a fault costs tens of microseconds. Huge pages make it one
// fault for 2 MB: asked for the large blocks as they are allocated and for the
// zero-initialised data at the start. Nothing the program computes or the
// sanitiser checks changes.
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void AskHugePages(std::uintptr_t begin, std::uintptr_t end) {
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void OnAllocated(const volatile void* block, size_t bytes) {
  if (bytes < kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  AskHugePages(begin, begin + bytes);
}

void OnFreed(const volatile void*) {}

__attribute__((constructor(101))) void UseHugePages() {
  __sanitizer_install_malloc_and_free_hooks(OnAllocated, OnFreed);
  AskHugePages(reinterpret_cast<std::uintptr_t>(__bss_start), reinterpret_cast<std::uintptr_t>(_end));
}

}  // namespace

// Freed memory stays with the allocator for the next allocation instead of
// going back to the system every few seconds, to be faulted in afresh. Shadow
// memory is cleared by writing it, never by handing its pages back: the
// sanitiser poisons the whole shadow of every large block as it maps it, then
// clears the shadow of the bytes the user gets, then poisons it again at the
// free, so pages handed back in between were only faulted in again (and a
// block mapped later at the same address would fault them once more). Which
// bytes are poisoned is the same either way.
//
// The sanitiser's own record of dynamic thread-local storage cannot be
// trusted here: its guess at the bounds of a block that a library loaded at
// run time asks for can be garbage ("DTLS 13 at 0x1ff77-0x800021079"), and
// the leak check at exit then crashes reading it ("Tracer caught signal 11")
// after every test has passed. So it keeps no such record. Those blocks are
// the C library's heap blocks, reached from each thread's vector of them,
// which the leak check reads with the thread's static storage: it still sees
// what they hold. The environment's ASAN_OPTIONS still override all three.
extern "C" const char* __asan_default_options() {
  return "allocator_release_to_os_interval_ms=-1:clear_shadow_mmap_threshold=1099511627776:"
         "intercept_tls_get_addr=0";
}
#endif

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Removes --NAME=VALUE from the arguments and returns VALUE, or nullptr.
const char* TakeFlag(int* argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0) continue;
    const char* value = argv[i] + prefix.size();
    for (int j = i; j + 1 < *argc; ++j) argv[j] = argv[j + 1];
    --*argc;
    return value;
  }
  return nullptr;
}

template <typename Visit>
void ForEachTest(Visit visit) {
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) visit(*suite.GetTestInfo(t));
  }
}

std::string FullName(const testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

// Glob match with '*' and '?', as a pattern of --gtest_filter.
bool Glob(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*')
    return Glob(pattern.substr(1), name) || (!name.empty() && Glob(pattern, name.substr(1)));
  return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
         Glob(pattern.substr(1), name.substr(1));
}

bool AnyGlob(std::string_view patterns, std::string_view name) {
  for (size_t start = 0; start <= patterns.size();) {
    size_t colon = patterns.find(':', start);
    if (colon == std::string_view::npos) colon = patterns.size();
    if (Glob(patterns.substr(start, colon - start), name)) return true;
    start = colon + 1;
  }
  return false;
}

// Whether --gtest_filter (POSITIVE[-NEGATIVE]) selects the test.
bool FilterSelects(std::string_view filter, std::string_view name) {
  const size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  if (positive.empty()) positive = "*";
  return AnyGlob(positive, name) &&
         (dash == std::string_view::npos || !AnyGlob(filter.substr(dash + 1), name));
}

// The names of a comma-separated list.
std::set<std::string, std::less<>> SplitList(std::string_view list) {
  std::set<std::string, std::less<>> names;
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    names.emplace(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

// Narrows the filter to the tests defined in the files named, comma-separated
// (and selected by the filter given); false, naming it, when a file named has
// none, so a file left out of its program or renamed is never passed over.
bool SelectSources(std::string_view list) {
  const std::string given = GTEST_FLAG_GET(filter);
  const std::set<std::string, std::less<>> sources = SplitList(list);
  std::set<std::string, std::less<>> reached;
  std::string filter;
  ForEachTest([&](const testing::TestInfo& test) {
    const std::string_view file = BaseName(test.file());
    if (!sources.count(file) || !FilterSelects(given, FullName(test))) return;
    reached.emplace(file);
    if (!filter.empty()) filter += ':';
    filter += FullName(test);
  });
  bool all = true;
  for (const std::string& source : sources) {
    if (reached.count(source)) continue;
    std::fprintf(stderr, "no test of %s is selected\n", source.c_str());
    all = false;
  }
  if (!all) return false;
  GTEST_FLAG_SET(filter, filter);
  return true;
}

// 0 when every test is defined in one of the comma-separated files, else 1.
int CheckSources(std::string_view list) {
  const std::set<std::string, std::less<>> sources = SplitList(list);
  int orphans = 0;
  ForEachTest([&](const testing::TestInfo& test) {
    if (sources.count(BaseName(test.file()))) return;
    std::fprintf(stderr, "%s is defined in %s, which no per-file run reaches\n",
                 FullName(test).c_str(), test.file());
    ++orphans;
  });
  return orphans == 0 ? 0 : 1;
}

// Points ::testing::TempDir() at a folder of this run's own, so that files the
// tests write under a fixed name ("hbt_driver.drv") meet no other program's
// files of that name: the parallel runs of ctest -j, another checkout's tests.
// Returns the folder, removed by the caller, or "" when none could be made.
std::string UsePrivateTempDir() {
  std::string pattern = testing::TempDir() + "kv_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  const char* source = TakeFlag(&argc, argv, "kv_source");
  const char* sources = TakeFlag(&argc, argv, "kv_sources");
  testing::InitGoogleTest(&argc, argv);
  if (sources) return CheckSources(sources);
  if (source && !SelectSources(source)) return 1;
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string temp = UsePrivateTempDir();
  plat::StartApplication(argc, argv);
  plat::SetTestMode(true);
  const int result = RUN_ALL_TESTS();
  plat::StopApplication();
  std::error_code ignored;
  if (!temp.empty()) std::filesystem::remove_all(temp, ignored);
  return result;
}
