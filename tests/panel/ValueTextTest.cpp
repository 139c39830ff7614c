/*
 * Checks the panel's number handling apart from any widget: the functions that turn stored values
 * into label text, and the scales that convert between slider positions and values. Stored values
 * may be anything a double can hold, so NaN, infinities and huge numbers are part of the tables.
 * The last test joins both halves, as a size position has to survive the trip through its scale
 * and its text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panel/PanelValueText.h"
#include "panel/SliderScale.h"

namespace spotlark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const QString kDash = QString::fromUtf16(kNoValueText);

struct TextCase {
    QString (*format)(double);
    double value;
    QString expected;
};

TEST(ValueTextTest, FormatsEveryStoredValueWithoutFailing) {
    // Fractions are cut off, not rounded: 2.999 reads 299% and -0.9 reads 0px. The limits are
    // those of a signed 64-bit integer: -9223372036854775808 still fits, while the same number
    // without the sign is one too many and gives the dash.
    const TextCase cases[] = {
        {sizeValueText, 3.0, "300%"},
        {sizeValueText, 2.999, "299%"},
        {sizeValueText, 1.0, "100%"},
        {sizeValueText, 5.0, "500%"},
        {sizeValueText, -0.5, "-50%"},
        {sizeValueText, 9.2e16, "9200000000000000000%"},
        {sizeValueText, 1e17, kDash},  // x 100 is past the 64-bit range
        {sizeValueText, kNaN, kDash},
        {sizeValueText, kInfinity, kDash},
        {sizeValueText, -kInfinity, kDash},
        {movementThresholdValueText, 350, "350px"},
        {movementThresholdValueText, 350.9, "350px"},
        {movementThresholdValueText, -0.9, "0px"},
        {movementThresholdValueText, -9223372036854775808.0, "-9223372036854775808px"},
        {movementThresholdValueText, 9223372036854775808.0, kDash},
        {movementThresholdValueText, -9.3e18, kDash},
        {movementThresholdValueText, 1e308, kDash},
        {movementThresholdValueText, kNaN, kDash},
        {movementThresholdValueText, -kInfinity, kDash},
        {cooldownValueText, 15, "15.0s"},
        {cooldownValueText, 2.5, "2.5s"},
        {cooldownValueText, 0, "0.0s"},
        {cooldownValueText, 60, "60.0s"},
        {cooldownValueText, 1e300, kDash},
        {cooldownValueText, kNaN, kDash},
        {cooldownValueText, kInfinity, kDash},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.format(c.value), c.expected) << "value " << c.value;
    }
}

TEST(ValueTextTest, SteppedSlidersReachOnlyTheirSteps) {
    struct Case {
        SliderScale scale;
        std::vector<double> values;
    };
    const Case cases[] = {
        {kMovementThresholdScale, {50, 150, 250, 350, 450, 550, 650, 750}},
        {kCooldownScale, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
    };
    for (const Case& c : cases) {
        std::vector<double> reached;
        // The bound is inclusive because positions holds the highest position, not their count:
        // the threshold scale ends at 7 and has eight values.
        for (int position = 0; position <= c.scale.positions; ++position) {
            reached.push_back(c.scale.value(position));
            // Going to a value and back must give the same position, or showing a stored step
            // would move the handle.
            EXPECT_EQ(c.scale.position(c.scale.value(position)), position);
        }
        // An exact comparison is fine here, as these whole numbers have exact double
        // representations.
        EXPECT_EQ(reached, c.values);
    }
}

TEST(ValueTextTest, StoredValuesShowAtTheNearestPosition) {
    struct Case {
        SliderScale scale;
        double value;
        int position;
    };
    // A cooldown of 2.5 is half a step and rounds up to 1. Values outside the range stop at the
    // ends, so 61 gives 12 and infinity 7. NaN, which compares with nothing, goes to 0.
    const Case cases[] = {
        {kMovementThresholdScale, 360, 3},  {kMovementThresholdScale, 0, 0},
        {kMovementThresholdScale, 1e12, 7}, {kMovementThresholdScale, kNaN, 0},
        {kMovementThresholdScale, -kInfinity, 0}, {kMovementThresholdScale, kInfinity, 7},
        {kCooldownScale, 2.5, 1},           {kCooldownScale, 61, 12},
        {kSizeScale, 3.0, 200},             {kSizeScale, 0.5, 0},
        {kSizeScale, kNaN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.position(c.value), c.position) << c.value;
    }
}

// Every Size position stores a scale whose text reads that percentage.
TEST(ValueTextTest, SizePositionsReadAsTheirPercentage) {
    for (int position = 0; position <= kSizeScale.positions; ++position) {
        // The text cuts fractions off, so a scale whose product with 100 fell just short of 113
        // would read 112%. Trying each position catches such rounding.
        const double scale = scaleAtSizePosition(position);
        EXPECT_EQ(sizeValueText(scale), QString::number(100 + position) + QLatin1Char('%'));
        EXPECT_EQ(kSizeScale.position(scale), position);
    }
}

}  // namespace
}  // namespace spotlark
