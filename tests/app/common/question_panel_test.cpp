#include "app/common/question_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/disk_file_store.h"
#include "app/common/fonts.h"
#include "app/headless/host.h"
#include "app/headless/options.h"
#include "art/art.h"
#include "core/app.h"
#include "core/language.h"
#include "core/settings_store.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
const std::string kShippedLanguages = std::string(QV_SOURCE_DIR) + "/data/lang";

int luminance(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// Pixels of the last frame inside a logical rectangle whose luminance is on the given side
// of 128: text ink on the card or on a button.
int count_pixels(const Canvas& canvas, const Rect& r, bool dark) {
  const double s = canvas.render_scale();
  int n = 0;
  for (int y = int(r.top * s); y < int(r.bottom() * s); ++y) {
    for (int x = int(r.left * s); x < int(r.right() * s); ++x) {
      const int l = luminance(canvas.pixels().at(x, y));
      if (dark ? l < 128 : l >= 128) ++n;
    }
  }
  return n;
}

const ImageLibrary& art_at_scale_1() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
    art::build_all(l, 1.0);
    return l;
  }();
  return lib;
}

struct LanguageRow {
  const char* locale;
  const char* file;
  bool right_to_left;
};

class QuestionScreenshot : public testing::TestWithParam<LanguageRow> {};

// The open question over the seconds clock, drawn by the same code as the desktop window's,
// in the languages whose scripts need shaping most; each picture is kept for a look.
TEST_P(QuestionScreenshot, ShowsEveryGlyphOverTheRunningClock) {
  const LanguageRow& row = GetParam();
  CommandLine cl;
  ASSERT_EQ(parse_command_line({"--time", "2026-03-14 09:41:27", "--locale", row.locale, "--lang-dir",
                                kShippedLanguages},
                               cl),
            "");
  cl.host.load_art = [](ImageLibrary& images, double) { images = art_at_scale_1(); };
  HeadlessHost host(cl.host);
  host.run_frames(30);
  App& app = host.app();
  const std::string language = app.svc.system->language(), region = app.svc.system->region();
  const QuestionLabels labels = load_question_labels(app.svc.languages, language, region);
  // The shipped file's own words, not the English defaults.
  if (std::string(row.locale) != "en_US") {
    EXPECT_NE(app.state.app_exit, kDefaultExitQuestion);
    EXPECT_NE(labels.yes, "Yes");
    EXPECT_NE(labels.no, "No");
  }

  QuestionPanel panel(question_fonts(language, region));
  host.runtime().add_overlay([&panel](Canvas& c) { panel.draw(c); });
  panel.open({app.state.app_exit, labels.yes, labels.no}, [](bool) {});
  host.run_frames(1);

  EXPECT_EQ(panel.missing_glyphs(), 0) << "a character of " << row.file << " has no font";
  const Rect card = panel.card(), yes = panel.yes_button(), no = panel.no_button();
  EXPECT_EQ(yes.left < no.left, row.right_to_left) << "No comes first in reading order";
  // Dark ink on the white card above the buttons, light ink on the dark Yes, dark on No.
  const Rect text_band{card.left, card.top, card.w, yes.top - card.top};
  EXPECT_GT(count_pixels(host.canvas(), text_band, true), 400) << "no question text on the card";
  const Rect yes_inner{yes.left + 24, yes.top + 8, yes.w - 48, yes.h - 16};
  const Rect no_inner{no.left + 24, no.top + 8, no.w - 48, no.h - 16};
  EXPECT_GT(count_pixels(host.canvas(), yes_inner, false), 30) << "no label on Yes";
  EXPECT_GT(count_pixels(host.canvas(), no_inner, true), 30) << "no label on No";

  const char* bin = std::getenv("QV_BIN_DIR");
  const fs::path dir = fs::path(bin != nullptr ? bin : testing::TempDir()) / "question";
  fs::create_directories(dir);
  const std::string name = std::string(row.file).substr(0, std::string(row.file).find('.'));
  EXPECT_TRUE(host.canvas().save_png((dir / (name + ".png")).string()));

  // The clock goes on underneath: across the next minute the digits under the dimming differ.
  const Bitmap before = host.canvas().pixels();
  host.run_frames(35 * 60);
  EXPECT_TRUE(panel.is_open());
  EXPECT_FALSE(before.pixels == host.canvas().pixels().pixels) << "the clock stood still under the question";
}

INSTANTIATE_TEST_SUITE_P(Languages, QuestionScreenshot,
                         testing::Values(LanguageRow{"en_US", "English.ini", false},
                                         LanguageRow{"ar_EG", "Arabic.ini", true},
                                         LanguageRow{"hi_IN", "Hindi.ini", false},
                                         LanguageRow{"th_TH", "Thai.ini", false},
                                         LanguageRow{"zh_TW", "chinese_simplified.ini", false}),
                         [](const testing::TestParamInfo<LanguageRow>& row) {
                           std::string n = row.param.locale;
                           return n.substr(0, n.find('_'));
                         });

// Every shipped language file's question and answers can be drawn by the installed fonts.
TEST(QuestionPanel, EveryShippedLanguageHasItsGlyphs) {
  for (const auto& entry : fs::directory_iterator(kShippedLanguages)) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    DiskFileStore store(kShippedLanguages, /*read_only=*/true);
    SettingsStore settings(store);
    const std::string question = settings.read_text(file, "lang", "app_exit", "");
    const std::string yes = settings.read_text(file, "lang", "app_yes", "");
    const std::string no = settings.read_text(file, "lang", "app_no", "");
    EXPECT_FALSE(question.empty() || yes.empty() || no.empty()) << "a key is missing";
    // Han characters need the face of the file's own language; the rest share one list.
    const std::string language = file == "Japanese.ini" ? "ja" : file == "Korean.ini" ? "ko" : "zh";
    const std::string region = file == "chinese_simplified.ini" ? "tw" : "";
    TextShaper shaper(question_fonts(language, region));
    for (const std::string& text : {question, yes, no}) {
      EXPECT_EQ(shaper.render(text, 32).missing_glyphs, 0) << text;
    }
  }
}

// A tap answers only when it goes down and up on the same button; keys answer at once.
TEST(QuestionPanel, TapsAndKeysAnswerOnce) {
  QuestionPanel panel(question_fonts("en", ""));
  struct Step {
    const char* what;
    std::vector<std::pair<PointerEvent::Kind, char>> taps;  // 'y', 'n' or '.' (the card)
    int answer;  // -1: still open
  };
  using K = PointerEvent::Kind;
  const Step steps[] = {
      {"press and release on Yes", {{K::Press, 'y'}, {K::Release, 'y'}}, 1},
      {"press and release on No", {{K::Press, 'n'}, {K::Release, 'n'}}, 0},
      {"press on Yes, release on No", {{K::Press, 'y'}, {K::Release, 'n'}}, -1},
      {"press off the buttons, release on Yes", {{K::Press, '.'}, {K::Release, 'y'}}, -1},
      {"a slide onto Yes and back", {{K::Press, 'y'}, {K::Move, 'n'}, {K::Move, 'y'}, {K::Release, 'y'}}, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    int answers = 0, answer = -1;
    panel.open({"Quit?", "Yes", "No"}, [&](bool yes) {
      ++answers;
      answer = yes ? 1 : 0;
    });
    for (const auto& [kind, where] : step.taps) {
      const Rect r = where == 'y' ? panel.yes_button() : where == 'n' ? panel.no_button() : panel.card();
      EXPECT_TRUE(panel.pointer({kind, r.left + (where == '.' ? 8 : r.w / 2), r.top + (where == '.' ? 8 : r.h / 2)}));
    }
    EXPECT_EQ(answer, step.answer);
    EXPECT_EQ(panel.is_open(), step.answer < 0);
    if (panel.is_open()) panel.answer(false);
    EXPECT_LE(answers, 1);
    EXPECT_FALSE(panel.pointer({K::Press, 640, 360})) << "a closed question takes no pointer";
  }
  // A second question while one is open is the same question, answered once.
  int answers = 0;
  panel.open({"Quit?", "Yes", "No"}, [&](bool) { ++answers; });
  panel.open({"Quit?", "Yes", "No"}, [&](bool) { answers += 10; });
  panel.answer(true);
  panel.answer(true);
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace qv
