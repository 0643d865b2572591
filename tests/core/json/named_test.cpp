// A closed set of texts as a field: known names become the enum, any other text is kept as read and written back
// as it came, and what is no string is refused as a plain text field refuses it.
#include "core/json/named.h"
#include "core/json/record.h"
#include "core/json/shape.h"
#include "core/json/shapes.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorvella::json {
namespace {

using test::Colour;
using Field = test::V<Named<Colour>>;

TEST(NamedField, KnownNamesReadAsTheEnumAndEveryTextWritesBackAsItCame) {
  struct Case {
    std::string input;
    std::optional<Colour> known;
  };
  const Case cases[] = {
      {R"({"v":"red"})", Colour::red},
      {R"({"v":"dark-blue"})", Colour::dark_blue},
      {R"({"v":""})", std::nullopt},
      {R"({"v":" red "})", std::nullopt},
      {R"({"v":"Red"})", std::nullopt},
      {R"({"v":"dark_blue"})", std::nullopt},
      {R"({"v":"gr\u00fcn \"x\""})", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto read_back = read<Field>(c.input);
    ASSERT_TRUE(read_back) << c.input << ": " << read_back.error();
    EXPECT_EQ(read_back->v.known(), c.known) << c.input;
    const auto parsed = parse_value(c.input);
    ASSERT_TRUE(parsed) << c.input;
    const auto argument = from_value<Field>(*parsed);
    ASSERT_TRUE(argument) << c.input << ": " << argument.error();
    EXPECT_EQ(argument->v, read_back->v) << c.input;
    // The text itself survives: written again it reads as the same value, and its JSON is what a string's is.
    test::V<std::string> as_text;
    as_text.v = std::string(read_back->v.text());
    EXPECT_EQ(write(*read_back, Form::store), write(as_text, Form::store)) << c.input;
    EXPECT_EQ(as_text.v, read<test::V<std::string>>(c.input)->v) << c.input;
  }
}

TEST(NamedField, WhatIsNoStringIsRefusedAsForAPlainText) {
  for (const std::string input : {R"({"v":1})", R"({"v":null})", R"({"v":true})", R"({"v":["red"]})"}) {
    const auto named = read<Field>(input);
    const auto text = read<test::V<std::string>>(input);
    ASSERT_FALSE(named) << input;
    ASSERT_FALSE(text) << input;
    EXPECT_EQ(named.error(), text.error()) << input;
    const auto parsed = parse_value(input);
    ASSERT_TRUE(parsed) << input;
    const auto named_argument = from_value<Field>(*parsed);
    ASSERT_FALSE(named_argument) << input;
    EXPECT_EQ(named_argument.error(), from_value<test::V<std::string>>(*parsed).error()) << input;
  }
  EXPECT_EQ(read<Field>(R"({"v":1})").error(), "invalid type: integer `1`, expected a string at line 1 column 6");
}

TEST(NamedField, AValueAndItsNameAreOneAndTheShapeListsTheNamesInOrder) {
  EXPECT_EQ(Named<Colour>("dark-blue"), Named<Colour>(Colour::dark_blue));
  EXPECT_EQ(Named<Colour>(Colour::dark_blue).text(), "dark-blue");
  EXPECT_FALSE(Named<Colour>("blue") == Named<Colour>("Blue"));
  EXPECT_FALSE(Named<Colour>() == Colour::red);
  const Shape& shape = shape_of<Named<Colour>>();
  EXPECT_EQ(shape.kind, Shape::Kind::named);
  EXPECT_EQ(shape.name, "Colour");
  EXPECT_EQ(shape.names, (std::vector<std::string_view>{"red", "dark-blue"}));
}

} // namespace
} // namespace quorvella::json
