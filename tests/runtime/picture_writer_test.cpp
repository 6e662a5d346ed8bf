// Saving pictures off the frame thread: saves of one name collapse into the last, every
// name gets its file, and the file is a whole PNG of the last picture saved under it.
#include "runtime/picture_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/disk_file_store.h"
#include "support/png_load.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct PictureWriterTest : ::testing::TestWithParam<PictureWriter::Mode> {
  fs::path dir = fs::temp_directory_path() / ("qv_pictures_" + std::to_string(::getpid()));
  DiskFileStore files{(fs::remove_all(dir), dir.string())};
  ~PictureWriterTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A 64 x 32 picture filled with one grey.
  static std::vector<uint8_t> picture(uint8_t grey) {
    std::vector<uint8_t> px(64 * 32 * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = grey;
    return px;
  }
  uint8_t grey_in(const std::string& name) const {
    Bitmap b;
    EXPECT_TRUE(load_png((dir / name).string(), b, 1 << 24)) << name;
    return b.pixels.empty() ? 0 : b.pixels[0].r;
  }
};

TEST_P(PictureWriterTest, ManySavesOfANameLeaveOneFileWithTheLastPicture) {
  std::string first_where;
  {
    PictureWriter writer(files, GetParam());
    writer.on_first_written = [&](const std::string& where) { first_where = where; };
    for (int i = 0; i < 200; ++i) {
      const auto px = picture(static_cast<uint8_t>(i));
      writer.save_png(i < 120 ? "a.png" : "b.png", 64, 32, px.data());
    }
    writer.flush();
    EXPECT_GE(writer.written(), 2);
    EXPECT_LT(writer.written(), 200) << "saves of one name collapse";
    EXPECT_EQ(writer.failed(), 0);
  }
  EXPECT_EQ(grey_in("a.png"), 119);
  EXPECT_EQ(grey_in("b.png"), 199);
  EXPECT_EQ(first_where, (dir / "a.png").string());
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "no temporary file left";
}

TEST_P(PictureWriterTest, AFailedWriteIsCountedAndTheNextNameStillSaves) {
  PictureWriter writer(files, GetParam());
  const auto px = picture(7);
  writer.save_png("../escape.png", 64, 32, px.data());  // refused by the store
  writer.save_png("ok.png", 64, 32, px.data());
  writer.flush();
  EXPECT_EQ(writer.failed(), 1);
  EXPECT_EQ(writer.written(), 1);
  EXPECT_EQ(grey_in("ok.png"), 7);
}

INSTANTIATE_TEST_SUITE_P(BothModes, PictureWriterTest,
                         ::testing::Values(PictureWriter::Mode::Worker, PictureWriter::Mode::Deferred),
                         [](const auto& row) {
                           return std::string(row.param == PictureWriter::Mode::Worker ? "Worker" : "Deferred");
                         });

// The frame thread's share of a save at render scale 2 (2560 x 1440): a copy, far inside a
// 60 fps frame, while a whole encode is not.
TEST(PictureWriterTiming, ASaveReturnsLongBeforeTheEncodeIsDone) {
  const fs::path dir = fs::temp_directory_path() / ("qv_pictures_t_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  DiskFileStore files(dir.string());
  std::vector<uint8_t> px(size_t(2560) * 1440 * 4, 128);
  PictureWriter writer(files, PictureWriter::Mode::Worker);
  using clock = std::chrono::steady_clock;
  double worst_ms = 0;
  const auto all = clock::now();
  for (int i = 0; i < 10; ++i) {
    const auto t0 = clock::now();
    writer.save_png("big.png", 2560, 1440, px.data());
    worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  writer.flush();
  const double total_ms = std::chrono::duration<double, std::milli>(clock::now() - all).count();
  std::printf("worst save call %.2f ms, all written after %.1f ms\n", worst_ms, total_ms);
  EXPECT_LT(worst_ms, total_ms / 2) << "the save call must not include the encode";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
