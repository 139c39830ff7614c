/*
 * Checks how a shortcut is read from and written to the JSON text kept in the store. A table runs
 * fromStored over values it must decode and values it must refuse, each case naming its expected
 * result. Two further tests send values through toStored and back, so that both directions agree
 * on one format.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "shortcut/ShortcutValue.h"

namespace spotlark {
namespace {

struct StoredCase {
    const char* label;
    // A QJsonValue and not a string, so that the table can also hold values that are no text:
    // undefined, null, booleans, numbers and objects.
    QJsonValue stored;
    // Empty when the stored value must be refused.
    std::optional<ShortcutValue> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredCase. A failure then shows the label and not the raw bytes of the parameter.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.label;
}

class ShortcutValueFromStored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(ShortcutValueFromStored, DecodesOnlyTheTwoIntegerObject) {
    EXPECT_EQ(ShortcutValue::fromStored(GetParam().stored), GetParam().expected);
}

// Wraps the JSON as one string value without parsing it, which is the form the store holds.
QJsonValue text(const char* json) {
    return QString::fromUtf8(json);
}

// The right members, but as a JSON object in the store rather than as text.
QJsonValue unencodedObject() {
    return QJsonObject{{QStringLiteral("carbonKeyCode"), 3},
                       {QStringLiteral("carbonModifiers"), 6400}};
}

// Numbers are judged by value, not by spelling: 3.0 is 3 and 6.4e3 is 6400, so both pass, while
// 6.4001e3 is 6400.1 and does not. The range is 0 to 4294967295; one more is refused even when
// written as a float. One bad or missing member refuses the whole value, but an unknown extra
// member is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutValueFromStored,
    ::testing::Values(
        StoredCase{"compact", text(R"({"carbonKeyCode":3,"carbonModifiers":6400})"),
                   ShortcutValue{3, 6400}},
        StoredCase{"member order", text(R"({"carbonModifiers":6400,"carbonKeyCode":3})"),
                   ShortcutValue{3, 6400}},
        StoredCase{"spaces", text(" {\n \"carbonKeyCode\" : 122 ,\t\"carbonModifiers\": 0 } "),
                   ShortcutValue{122, 0}},
        StoredCase{"extra member", text(R"({"carbonKeyCode":3,"carbonModifiers":256,"label":"F"})"),
                   ShortcutValue{3, 256}},
        StoredCase{"largest 32-bit", text(R"({"carbonKeyCode":4294967295,"carbonModifiers":0})"),
                   ShortcutValue{4294967295u, 0}},
        StoredCase{"absent", QJsonValue(QJsonValue::Undefined), std::nullopt},
        StoredCase{"null", QJsonValue(QJsonValue::Null), std::nullopt},
        StoredCase{"boolean false", QJsonValue(false), std::nullopt},
        StoredCase{"boolean true", QJsonValue(true), std::nullopt},
        StoredCase{"number instead of text", QJsonValue(3), std::nullopt},
        StoredCase{"object instead of text", unencodedObject(), std::nullopt},
        StoredCase{"empty text", text(""), std::nullopt},
        StoredCase{"malformed", text(R"({"carbonKeyCode":3,"carbonModifiers":)"), std::nullopt},
        StoredCase{"array", text("[3,6400]"), std::nullopt},
        StoredCase{"missing modifiers", text(R"({"carbonKeyCode":3})"), std::nullopt},
        StoredCase{"missing key code", text(R"({"carbonModifiers":6400})"), std::nullopt},
        StoredCase{"strings for numbers", text(R"({"carbonKeyCode":"3","carbonModifiers":"6400"})"),
                   std::nullopt},
        StoredCase{"boolean for number", text(R"({"carbonKeyCode":true,"carbonModifiers":0})"),
                   std::nullopt},
        StoredCase{"float", text(R"({"carbonKeyCode":3.5,"carbonModifiers":6400})"), std::nullopt},
        StoredCase{"integral float", text(R"({"carbonKeyCode":3.0,"carbonModifiers":6400})"),
                   ShortcutValue{3, 6400}},
        StoredCase{"integral exponent", text(R"({"carbonKeyCode":3,"carbonModifiers":6.4e3})"),
                   ShortcutValue{3, 6400}},
        StoredCase{"fractional exponent", text(R"({"carbonKeyCode":3,"carbonModifiers":6.4001e3})"),
                   std::nullopt},
        StoredCase{"2^32 as float", text(R"({"carbonKeyCode":4294967296.0,"carbonModifiers":0})"),
                   std::nullopt},
        StoredCase{"2^32", text(R"({"carbonKeyCode":4294967296,"carbonModifiers":0})"),
                   std::nullopt},
        StoredCase{"beyond 64 bits",
                   text(R"({"carbonKeyCode":3,"carbonModifiers":99999999999999999999999})"),
                   std::nullopt},
        StoredCase{"negative", text(R"({"carbonKeyCode":-1,"carbonModifiers":6400})"),
                   std::nullopt},
        StoredCase{"null member", text(R"({"carbonKeyCode":null,"carbonModifiers":6400})"),
                   std::nullopt}));

TEST(ShortcutValue, StoresCompactTextThatReadsBack) {
    const ShortcutValue value{3, 6400};
    const QJsonValue stored = value.toStored();
    ASSERT_TRUE(stored.isString());
    // Compares the exact text, so a change in member order, spacing or names fails here even if
    // fromStored could still read it.
    EXPECT_EQ(stored.toString(), QStringLiteral(R"({"carbonKeyCode":3,"carbonModifiers":6400})"));
    EXPECT_EQ(ShortcutValue::fromStored(stored), value);
}

TEST(ShortcutValue, LargestValuesSurviveTheRoundTrip) {
    // Both members are at the upper limit, above what a signed 32-bit integer holds, so a
    // conversion through int on either path would show. The table tries this limit for the key
    // code alone.
    const ShortcutValue value{4294967295u, 4294967295u};
    EXPECT_EQ(ShortcutValue::fromStored(value.toStored()), value);
}

}  // namespace
}  // namespace spotlark
