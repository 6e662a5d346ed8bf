/*
 * Checks how numbers, strings and nested containers are written as JSON, then parses a whole state
 * dump back. The caller opens and closes the outer object, and the two dump functions add their
 * keys inside it.
 */
#include "app/common/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/common/state_dump.h"
#include "core/app_state.h"
#include "runtime/canvas.h"
#include "runtime/component.h"
#include "runtime/runtime.h"
#include "support/json.h"

namespace qv {
namespace {

TEST(JsonWriter, NumbersAndStringsAreValidJson) {
  struct Row { double v; const char* text; };
  // Numbers take the shortest text that reads back as the same double: 0.1 stays short, while 0.1
  // + 0.2 is a different double and needs 17 digits. Minus zero loses its sign, and NaN and
  // infinity, which JSON cannot express, become null.
  const Row rows[] = {{1, "1"},       {-0.0, "0"},        {-12, "-12"}, {0.1, "0.1"},
                      {1.0 / 3, "0.3333333333333333"}, {0.1 + 0.2, "0.30000000000000004"}, {1e20, "1e+20"}, {2761503, "2761503"},
                      {NAN, "null"}, {INFINITY, "null"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(json_number(r.v), r.text);
  }
  EXPECT_EQ(json_string("a\"b\\c\x01\t"), "\"a\\\"b\\\\c\\u0001\\u0009\"");
  EXPECT_EQ(json_string("Quitter ?\xC3\xA9"), "\"Quitter ?\xC3\xA9\"");
  // The byte FF cannot occur in UTF-8, so it becomes the replacement character, while the valid
  // two-byte letter above passes unchanged.
  EXPECT_EQ(json_string("bad\xFF"), "\"bad\\ufffd\"");
}

TEST(JsonWriter, NestedContainersTakeCommasOnlyBetweenElements) {
  JsonWriter w;
  // After the inner object closes, the outer array must still know it has elements, or the comma
  // before the empty array would be lost.
  w.begin_object().key("a").begin_array().number(1).begin_object().end_object().begin_array().end_array().end_array();
  w.key("b").null().key("c").boolean(false).end_object();
  EXPECT_EQ(w.str(), R"({"a":[1,{},[]],"b":null,"c":false})");
}

struct Probe : Component {
  const char* type_name() const override { return "Probe"; }
};

// Every frontend's dump carries the same fields and components, and it reads back as JSON.
TEST(StateDump, FieldsAndComponentsReadBack) {
  Canvas canvas(1.0);
  ImageLibrary images;
  Runtime rt(canvas, images, 60);
  rt.register_screen("dump", [](Runtime& r) {
    r.create<Probe>(40, 50)->depth = 3;
  });
  rt.goto_screen("dump");
  rt.run_frame();
  AppState state;
  // The quotes must survive both escaping and parsing to compare equal below.
  state.app_exit = "Quit \"now\"?";
  JsonWriter w;
  w.begin_object();
  write_state_fields(w, state);
  write_components(w, rt);
  w.end_object();
  const std::optional<qvtest::Json> doc = qvtest::parse_json(w.str());
  ASSERT_TRUE(doc) << w.str();
  EXPECT_EQ((*doc)["fields"]["app_exit"].string, "Quit \"now\"?");
  EXPECT_TRUE((*doc)["fields"].has("button_true_control"));
  ASSERT_EQ((*doc)["components"].size(), 1u);
  EXPECT_EQ((*doc)["components"][0]["type"].string, "Probe");
  EXPECT_EQ((*doc)["components"][0]["x"].number, 40);
  EXPECT_EQ((*doc)["components"][0]["depth"].number, 3);
}

}  // namespace
}  // namespace qv
