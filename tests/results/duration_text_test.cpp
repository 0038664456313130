// The time left on both tools' progress lines: minutes and seconds, hours
// when there are some, rounded to the nearest second.

#include <gtest/gtest.h>

#include <string>

#include "results/number_text.h"

namespace kelvane {
namespace {

TEST(AppendDuration, ShowsTheTimeAsAClockDoes) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "0:00"},          {0.49, "0:00"},      {0.5, "0:01"},
                 {7.0, "0:07"},          {59.5, "1:00"},      {65.0, "1:05"},
                 {785.0, "13:05"},       {3599.4, "59:59"},   {3600.0, "1:00:00"},
                 {3725.0, "1:02:05"},    {4200.0, "1:10:00"}, {50000.0, "13:53:20"},
                 {360000.0, "100:00:00"}};
    for (const auto& c : cases) {
        std::string text = "left ";
        AppendDuration(text, c.seconds);
        EXPECT_EQ(text, std::string("left ") + c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace kelvane
