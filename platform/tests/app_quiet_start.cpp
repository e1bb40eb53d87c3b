// A start in a session without XDG_RUNTIME_DIR and a probe of the sound cards
// with no JACK server running leave the terminal quiet: the program runs
// itself as a child in such an environment and reads the child's stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio.h"

namespace {

constexpr char kChildFlag[] = "KV_QUIET_START_CHILD";

// Runs this test program as a child with the given test filter, without
// XDG_RUNTIME_DIR and with a JACK server name nobody serves; returns its
// stderr and its exit status.
std::string RunChild(const char* filter, int* status) {
  int err[2];
  if (pipe(err) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    std::freopen("/dev/null", "w", stdout);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("JACK_NO_START_SERVER");
    const std::string server = "kv_nobody_" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv(kChildFlag, "1", 1);
    const std::string arg = std::string("--gtest_filter=") + filter;
    execl("/proc/self/exe", "quiet_child", arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string said;
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) said.append(buf, size_t(n));
  close(err[0]);
  waitpid(child, status, 0);
  return said;
}

// ---- What the child does ------------------------------------------------------

TEST(QuietStartChild, CardsAreListedAndTheRuntimeDirIsPrivate) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only as the child of QuietStart";
  // Listing the cards initialises the host back end, which probes JACK.
  EXPECT_GE(plat::WaveInDeviceCount(), 0);
  EXPECT_GE(plat::WaveOutDeviceCount(), 0);
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(dir, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(dir, &st), 0) << dir;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(),
            std::string(dir));
}

// ---- The check ----------------------------------------------------------------

TEST(QuietStart, NoWarningsFromTheToolkitOrTheSoundLibraries) {
  if (std::getenv(kChildFlag)) GTEST_SKIP();
  int status = 0;
  const std::string said = RunChild("QuietStartChild.*", &status);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  for (const char* noise : {"XDG_RUNTIME_DIR", "jack", "JACK", "Cannot connect", "ALSA lib"})
    EXPECT_EQ(said.find(noise), std::string::npos) << "stderr said:\n" << said;
}

}  // namespace
