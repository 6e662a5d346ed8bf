/*
 * Checks the text layers beneath the settings files: base64 coding, number formatting and the INI
 * document. Numbers go out through format_number or encode_base64_number and come back through
 * parse_number or decode_base64_number; unreadable plain text gives an empty optional, unreadable
 * coded text gives 0. Documents go from parse to get, or through set_number and set_text to
 * serialize, whose output is parsed again to see what survived. The tests work on strings alone
 * and share no state.
 */
#include "core/ini.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/base64.h"
#include "core/settings_store.h"

namespace qv {
namespace {

TEST(Base64, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> rows[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"35", "MzU="},
  };
  for (const auto& [plain, coded] : rows) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(base64_encode(plain), coded);
    EXPECT_EQ(base64_decode(coded), plain);
  }
  // The explicit length 4 is needed because the first byte is NUL; without it the string would be
  // built empty and the round trip would prove nothing.
  const std::string binary("\x00\xff\x80\x7f", 4);
  EXPECT_EQ(base64_decode(base64_encode(binary)), binary);
}

// Decoding is all or nothing: "Zm9v=" starts with a complete group for "foo", yet the stray
// padding voids the whole text.
TEST(Base64, MalformedTextDecodesToNothing) {
  for (const char* bad : {"0", "Zm9", "Zm9v=", "Zm=v", "Zm9*", "=Zm9", "Zg==Zg==", "Z===", "Zm 9"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(base64_decode(bad), "");
  }
}

TEST(Base64, NumbersAsStoredText) {
  EXPECT_EQ(encode_base64_number(35), "MzU=");
  EXPECT_EQ(encode_base64_number(0), base64_encode("0"));
  EXPECT_EQ(encode_base64_number(-7), base64_encode("-7"));
  EXPECT_EQ(encode_base64_number(std::nan("")), base64_encode("0"));
  // Valid base64 is not enough, the decoded text must also be an acceptable number: the coded
  // "12x" gives 0, and so does the coded "1e300", although parse_number reads 1e300 from plain
  // text.
  const std::pair<std::string, double> rows[] = {
      {"MzU=", 35}, {base64_encode("-7"), -7}, {"0", 0}, {"", 0}, {base64_encode("abc"), 0},
      {base64_encode("1e300"), 0}, {base64_encode("12x"), 0}, {"!!!!", 0},
  };
  for (const auto& [text, number] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decode_base64_number(text), number);
  }
}

TEST(Numbers, WrittenTextReadsBackIdentical) {
  const double rows[] = {0, 1, -1, 521, 16777215, 0.1, 1.0 / 3, -2.5e-7, 1e-300, 1e300, 123456789.123,
                         9007199254740993.0, DBL_MAX, std::numeric_limits<double>::denorm_min(), 1e15 + 0.5};
  for (double v : rows) {
    SCOPED_TRACE(format_number(v));
    const std::optional<double> back = parse_number(format_number(v));
    // Stops the test before an empty optional is dereferenced on the next line.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
  }
  EXPECT_EQ(format_number(521), "521");
  EXPECT_EQ(format_number(-3), "-3");
  // Negative zero loses its sign in writing, so a file never shows "-0" for it.
  EXPECT_EQ(format_number(-0.0), "0");
  EXPECT_EQ(format_number(0.1), "0.1");
}

// Blanks around the number are accepted, but the rest must be consumed entirely: "12abc" fails
// instead of giving 12. Text that overflows a double, such as 1e999, fails like any other bad
// text.
TEST(Numbers, OnlyWholeFiniteNumbersParse) {
  EXPECT_EQ(parse_number(" 12 "), 12);
  EXPECT_EQ(parse_number("+1.5e3"), 1500);
  EXPECT_EQ(parse_number(".5"), 0.5);
  for (const char* bad : {"", " ", "abc", "1,5", "0x10", "1e", "12abc", "1 2", "inf", "nan", "-", ".", "1e999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_number(bad).has_value());
  }
}

TEST(IniReading, ForgivingSyntax) {
  struct Row {
    const char* name;
    std::string text;
    std::optional<std::string> value;  // of key "global.time_on9" in section "time"
  };
  // An empty optional means the key is absent, while "" means it is there with no value. In the
  // NUL row the length 26 covers 7 bytes of section line, 18 of key line and the NUL itself; that
  // one byte makes the otherwise valid key before it unreadable.
  const Row rows[] = {
      {"plain", "[time]\nglobal.time_on9=0\n", "0"},
      {"crlf", "[time]\r\nglobal.time_on9=0\r\n", "0"},
      {"cr only", "[time]\rglobal.time_on9=0\r", "0"},
      {"bom", "\xEF\xBB\xBF[time]\nglobal.time_on9=0\n", "0"},
      {"blanks", "  [ time ]  \n\t global.time_on9 \t=   0  \n", "0"},
      {"quoted", "[time]\nglobal.time_on9 = \"0\"\n", "0"},
      {"quoted keeps blanks and quotes", "[time]\nglobal.time_on9 = \" a \"b\" \" ; note\n", " a \"b\" "},
      {"no final newline", "[time]\nglobal.time_on9=0", "0"},
      {"comments", "; top\n# top\n[time]\n; global.time_on9=1\n#global.time_on9=1\nglobal.time_on9=0 ; off\n", "0"},
      {"stray lines", "garbage\n[time]\nnot a key\n[broken\nglobal.time_on9=0\n=5\n]\n", "0"},
      {"last duplicate wins", "[time]\nglobal.time_on9=1\nglobal.time_on9=0\n", "0"},
      {"section met twice", "[time]\nglobal.time_on9=1\n[other]\nglobal.time_on9=2\n[time]\nglobal.time_on9=0\n", "0"},
      {"other section only", "[other]\nglobal.time_on9=1\n", std::nullopt},
      {"key before any section", "global.time_on9=1\n[time]\n", std::nullopt},
      {"empty value", "[time]\nglobal.time_on9=\n", ""},
      {"NUL byte", std::string("[time]\nglobal.time_on9=0\n\0\n", 26), std::nullopt},
      {"binary junk", "\xff\xfe\x01\x02[[[===\x80\n\x9c", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IniDocument::parse(row.text).get("time", "global.time_on9"), row.value);
  }
}

// However many byte-order marks lead the file, it reads the same before and after an
// unrelated key is written, and the rewrite carries none.
TEST(IniWriting, LeadingByteOrderMarksReadTheSameBeforeAndAfterARewrite) {
  const std::string bom = "\xEF\xBB\xBF";
  for (int marks = 0; marks <= 3; ++marks) {
    SCOPED_TRACE(marks);
    std::string text;
    for (int i = 0; i < marks; ++i) text += bom;
    text += "[time]\nglobal.time_on9 = 0\n";
    IniDocument doc = IniDocument::parse(text);
    EXPECT_EQ(doc.get("time", "global.time_on9"), "0");
    // Writing an unrelated key forces a full rewrite from the parsed lines; the new key lands at
    // the end of its section.
    doc.set_number("time", "other", 1);
    const std::string rewritten = doc.serialize();
    EXPECT_EQ(rewritten, "[time]\nglobal.time_on9 = 0\nother = 1\n");
    EXPECT_EQ(IniDocument::parse(rewritten).get("time", "global.time_on9"), "0");
  }
}

// The expected text also fixes what a rewrite normalises: CRLF becomes LF, and the two time_on9
// lines collapse into one. The line break in "a\nb" turns into a blank, since a value has to fit
// on one line, and a section not yet present is appended after an empty line.
TEST(IniWriting, SettingOneKeyKeepsEverythingElse) {
  IniDocument doc = IniDocument::parse(
      "; hand note\r\n[time]\r\nglobal.time_on9 = 1\r\nglobal.time_on9 = 1\r\nother = keep\r\n[more]\r\nx = \"y\"\r\n");
  doc.set_number("time", "global.time_on9", 0);
  doc.set_text("more", "t", "a\nb");
  doc.set_number("fresh", "k", 0.25);
  EXPECT_EQ(doc.serialize(),
            "; hand note\n[time]\nglobal.time_on9 = 0\nother = keep\n[more]\nx = \"y\"\nt = \"a b\"\n\n[fresh]\nk = 0.25\n");
  const IniDocument back = IniDocument::parse(doc.serialize());
  EXPECT_EQ(back.get("time", "global.time_on9"), "0");
  EXPECT_EQ(back.get("time", "other"), "keep");
  EXPECT_EQ(back.get("more", "t"), "a b");
  EXPECT_EQ(back.get("fresh", "k"), "0.25");
}

}  // namespace
}  // namespace qv
