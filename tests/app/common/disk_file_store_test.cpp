#include "app/common/disk_file_store.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "core/ini.h"
#include "core/settings_store.h"

namespace qv {
namespace {

class DiskFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv_store_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override { remove_tree(root); }

  static void remove_tree(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") remove_tree(path + "/" + n);
      }
      closedir(d);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  std::set<std::string> listing(const std::string& dir) const {
    std::set<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
      while (const dirent* e = readdir(d)) if (e->d_name[0] != '.') out.insert(e->d_name);
      closedir(d);
    }
    return out;
  }

  std::string root;
};

TEST(DiskFileStoreNames, OnlyPlainFileNames) {
  for (const char* ok : {"a.ini", "global.time_on9.ini", "Norwegian Bokmal.ini", "x"}) {
    SCOPED_TRACE(ok);
    EXPECT_TRUE(DiskFileStore::valid_name(ok));
  }
  const std::string bad_names[] = {"", ".", "..", "../x.ini", "..x", "a/b", "/etc/passwd", "a\\b",
                                   std::string("a\0b", 3), std::string(300, 'n')};
  for (const std::string& bad : bad_names) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DiskFileStore::valid_name(bad));
  }
}

TEST_F(DiskFileStoreTest, WritesCreateTheDirectoryAndLeaveOnlyTheFile) {
  DiskFileStore store(root + "/deep/er/");
  EXPECT_FALSE(store.exists("a.ini"));
  EXPECT_FALSE(store.read("a.ini").has_value());
  ASSERT_TRUE(store.write_atomic("a.ini", "one"));
  ASSERT_TRUE(store.write_atomic("a.ini", "two"));
  EXPECT_EQ(store.read("a.ini"), "two");
  EXPECT_TRUE(store.exists("a.ini"));
  EXPECT_EQ(store.path_of("a.ini"), root + "/deep/er/a.ini");
  EXPECT_EQ(listing(root + "/deep/er"), std::set<std::string>{"a.ini"});  // no temporary left

  EXPECT_FALSE(store.write_atomic("../escape.ini", "x"));
  EXPECT_FALSE(store.read("../deep/er/a.ini").has_value());
  EXPECT_EQ(listing(root + "/deep"), std::set<std::string>{"er"});
  ASSERT_EQ(mkfifo((root + "/deep/er/fifo.ini").c_str(), 0600), 0);
  EXPECT_FALSE(store.read("fifo.ini").has_value());  // not a regular file, and no hang
}

TEST_F(DiskFileStoreTest, ReadOnlyStoreRefusesWrites) {
  std::ofstream(root + "/English.ini") << "[lang]\n";
  DiskFileStore store(root, /*read_only=*/true);
  EXPECT_EQ(store.read("English.ini"), "[lang]\n");
  EXPECT_FALSE(store.write_atomic("English.ini", "x"));
  EXPECT_FALSE(store.write_atomic("new.ini", "x"));
  EXPECT_EQ(store.read("English.ini"), "[lang]\n");
  EXPECT_FALSE(store.exists("new.ini"));
}

TEST_F(DiskFileStoreTest, OversizedFileReadsAsMissing) {
  DiskFileStore store(root);
  ASSERT_TRUE(store.write_atomic("edge.ini", std::string(DiskFileStore::kMaxFileBytes, 'a')));
  EXPECT_EQ(store.read("edge.ini")->size(), DiskFileStore::kMaxFileBytes);
  ASSERT_TRUE(store.write_atomic("big.ini", std::string(8 * 1024 * 1024, 'a')));
  EXPECT_FALSE(store.read("big.ini").has_value());
  // Writing a key then replaces the junk with a readable file.
  SettingsStore settings(store);
  EXPECT_EQ(settings.read_number("big.ini", "time", "k", 7), 7);
  ASSERT_TRUE(settings.write_number("big.ini", "time", "k", 1));
  EXPECT_EQ(settings.read_number("big.ini", "time", "k", 7), 1);
}

// A settings file that is a link never hands its target's text to a new file of ours, nor
// is the target touched: the link reads as missing and a write puts a private plain file
// in its place.
TEST_F(DiskFileStoreTest, LinkedSettingsFileReadsAsMissingAndIsReplacedPrivately) {
  const std::string secret = root + "/id_key";
  std::ofstream(secret) << "[lux]\ntime = 7\nKEY-MATERIAL\n";
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(symlink(secret.c_str(), (root + "/luxtime.ini").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", (root + "/global.rhfem.ini").c_str()), 0);

  DiskFileStore store(root);
  SettingsStore settings(store);
  EXPECT_FALSE(store.read("luxtime.ini").has_value());
  EXPECT_FALSE(store.exists("luxtime.ini"));
  EXPECT_EQ(settings.read_number("luxtime.ini", "lux", "time", -1), -1);
  ASSERT_TRUE(settings.write_number("luxtime.ini", "lux", "year", 2026));
  ASSERT_TRUE(settings.write_text("global.rhfem.ini", "data", "rhfem", "MzU="));
  ASSERT_TRUE(settings.write_number("fresh.ini", "time", "k", 1));

  for (const char* name : {"luxtime.ini", "global.rhfem.ini", "fresh.ini"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(lstat((root + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(store.read("luxtime.ini"), "[lux]\nyear = 2026\n");
  EXPECT_EQ(store.read("global.rhfem.ini"), "[data]\nrhfem = \"MzU=\"\n");
  std::ifstream kept(secret);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "[lux]\ntime = 7\nKEY-MATERIAL\n");
}

// Only this store's own temporary names, of writers that are gone (or of this very process,
// which has not written yet), are removed at start; everything else stays.
TEST_F(DiskFileStoreTest, StartRemovesOnlyTemporariesOfGoneWriters) {
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string gone = std::to_string(dead), self = std::to_string(getpid()), live = "1";

  const std::set<std::string> stale = {"luxtime.ini.tmp." + gone + ".0", "global.time_on9.ini.tmp." + gone + ".17",
                                       "a.ini.tmp." + self + ".3"};
  const std::set<std::string> kept = {"luxtime.ini", "a.ini.tmp." + live + ".0", "a.ini.tmp." + gone,
                                      "a.ini.tmp." + gone + ".1.bak", "a.ini.tmp.0" + gone + ".1",
                                      "a.ini.tmp." + gone + ".01", "a.ini.tmp.x.1", ".tmp." + gone + ".1",
                                      "a.ini.tmp..1", "a.ini.TMP." + gone + ".1", "notes.txt",
                                      "a.ini.tmp." + gone + ".-1"};
  for (const std::string& n : stale) std::ofstream(root + "/" + n) << "x";
  for (const std::string& n : kept) std::ofstream(root + "/" + n) << "x";
  ASSERT_EQ(mkdir((root + "/b.ini.tmp." + gone + ".2").c_str(), 0700), 0);  // not a file
  std::set<std::string> expected = kept;
  expected.insert("b.ini.tmp." + gone + ".2");

  DiskFileStore store(root);
  EXPECT_EQ(store.remove_stale_temporaries(), 3);
  expected.erase(".tmp." + gone + ".1");  // the listing leaves out dot files
  EXPECT_EQ(listing(root), expected);
  EXPECT_EQ(access((root + "/.tmp." + gone + ".1").c_str(), F_OK), 0);
}

// Every way a write can fail keeps the old file and says so once per file, naming it.
TEST_F(DiskFileStoreTest, WriteFailuresKeepTheOldFileAndAreLoggedOncePerFile) {
  std::vector<std::string> log;
  auto logging_store = [&log](const std::string& dir) {
    DiskFileStore store(dir);
    store.set_failure_log([&log](const std::string& path, const std::string& reason) {
      log.push_back(path + ": " + reason);
    });
    return store;
  };

  // The storage folder is a file.
  std::ofstream(root + "/plain") << "x";
  DiskFileStore no_dir = logging_store(root + "/plain");
  EXPECT_FALSE(no_dir.write_atomic("a.ini", "1"));
  EXPECT_FALSE(no_dir.write_atomic("a.ini", "2"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], root + "/plain/a.ini: " + std::strerror(ENOTDIR));

  // The target's name is taken by a folder: the rename fails.
  log.clear();
  DiskFileStore store = logging_store(root);
  ASSERT_TRUE(store.write_atomic("ok.ini", "old"));
  ASSERT_EQ(mkdir((root + "/taken.ini").c_str(), 0700), 0);
  EXPECT_FALSE(store.write_atomic("taken.ini", "1"));
  EXPECT_FALSE(store.write_atomic("taken.ini", "1"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], root + "/taken.ini: " + std::strerror(EISDIR));

  // A full disk, in a child whose file size limit is tiny: the old file stays whole.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit tiny{8, 8};
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::string reason;
    DiskFileStore full(root);
    full.set_failure_log([&reason](const std::string&, const std::string& r) { reason = r; });
    const bool wrote = full.write_atomic("ok.ini", std::string(100, 'n'));
    _exit(!wrote && reason == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(store.read("ok.ini"), "old");
  EXPECT_EQ(listing(root), (std::set<std::string>{"ok.ini", "plain", "taken.ini"}));
  EXPECT_TRUE(log.size() == 1u);
}

// Writers that die at any instant (a crash, a power cut, a second instance killed) leave
// every file holding an old or a new value, never an empty or half-written one.
TEST_F(DiskFileStoreTest, KilledWritersNeverLeaveATornFile) {
  const char* kFiles[] = {"timer_save_hh.ini", "timer_save_mm.ini", "global.rhfem.ini"};
  constexpr int kWriters = 2;  // two instances of the app writing the same files
  constexpr int kRoundsBeforeKill = 5;
  pid_t pids[kWriters];
  int pipes[kWriters][2];
  for (int w = 0; w < kWriters; ++w) {
    ASSERT_EQ(pipe(pipes[w]), 0);
    pids[w] = fork();
    ASSERT_GE(pids[w], 0);
    if (pids[w] == 0) {
      close(pipes[w][0]);
      DiskFileStore store(root);
      SettingsStore settings(store);
      // Long values, so a write has several blocks to tear.
      const std::string text(3000, 'p');
      for (int round = 1;; ++round) {
        for (const char* f : kFiles) {
          settings.write_text(f, "data", "pad", text);
          settings.write_number(f, "data", "value", round * 10 + w);
        }
        const char tick = 1;
        if (write(pipes[w][1], &tick, 1) != 1) _exit(1);
      }
    }
    close(pipes[w][1]);
  }
  // Every file, whenever it is read, is one whole write of some writer.
  DiskFileStore reader(root);
  const std::string pad(3000, 'p');
  auto expect_whole_files = [&] {
    for (const char* f : kFiles) {
      SCOPED_TRACE(f);
      const std::optional<std::string> content = reader.read(f);
      ASSERT_TRUE(content.has_value());
      const IniDocument doc = IniDocument::parse(*content);
      const std::optional<double> value = parse_number(doc.get("data", "value").value_or(""));
      ASSERT_TRUE(value.has_value()) << *content;
      EXPECT_EQ(*content, "[data]\npad = \"" + pad + "\"\nvalue = " + format_number(*value) + "\n");
    }
  };
  for (int seen = 0; seen < kRoundsBeforeKill; ++seen) {
    for (int w = 0; w < kWriters; ++w) {
      char tick;
      ASSERT_EQ(read(pipes[w][0], &tick, 1), 1) << "writer " << w << " stopped";
    }
    expect_whole_files();  // while both writers go on
  }
  for (int w = 0; w < kWriters; ++w) kill(pids[w], SIGKILL);
  for (int w = 0; w < kWriters; ++w) {
    int status = 0;
    waitpid(pids[w], &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(pipes[w][0]);
  }
  expect_whole_files();
}

}  // namespace
}  // namespace qv
