// The page's number reader: the same double and the same end as the C
// library's strtod for every decimal text, ties and the range's edges included.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "web/read_number.hpp"

namespace gz {
namespace {

std::uint64_t bits_of(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The bits and the length read agree with strtod's.
::testing::AssertionResult reads_as_strtod(const std::string& text) {
    char* want_end = nullptr;
    char* got_end = nullptr;
    const double want = std::strtod(text.c_str(), &want_end);
    const double got = read_number(text.c_str(), &got_end);
    if (bits_of(want) == bits_of(got) && want_end == got_end) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << text << "\": strtod " << want << " reading "
                                         << (want_end - text.c_str()) << ", read_number " << got << " reading "
                                         << (got_end - text.c_str());
}

TEST(ReadNumber, EdgesOfTheDoubles) {
    const char* cases[] = {
        "0", "-0", "1", "+1.5", ".5", "5.", "00.050", "  \t12abc", "120e-2", "0e99999",
        "0.1", "9007199254740993",                 // halfway between two doubles: to even
        "9007199254740995",                        // halfway: to even, upwards
        "9007199254740993.0000000000000000000001",  // just past halfway: up
        "1.00000000000000011102230246251565404236316680908203125",  // halfway after 1
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "2.2250738585072011e-308", "2.2250738585072014e-308",  // the smallest normal and below
        "4.9406564584124654e-324", "2.4703282292062327e-324",  // the smallest subnormal, half of it
        "2.4703282292062328e-324", "1.7976931348623157e308", "1.7976931348623158e308",
        "123456789012345678901234567890", "3.14159265358979323846264338327950288",
        "1e22", "1e23", "8.5e-323",
    };
    for (const char* c : cases) EXPECT_TRUE(reads_as_strtod(c));
}

TEST(ReadNumber, WhatIsNoNumberReadsNothing) {
    for (const char* c : {"", ".", "-", "+.", "e5", "-.e5", " x1"}) {
        char* end = nullptr;
        EXPECT_EQ(read_number(c, &end), 0.0) << c;
        EXPECT_EQ(end, c) << c;
    }
    // An exponent without digits is not read: the number ends before it.
    for (const char* c : {"1e", "1e+", "1E-x", "2.5ee"}) EXPECT_TRUE(reads_as_strtod(c));
}

TEST(ReadNumber, OutOfRangeIsInfinityOrZeroWithErange) {
    for (const char* c : {"1e309", "-1.8e308", "1e99999999999"}) {
        errno = 0;
        const double v = read_number(c, nullptr);
        EXPECT_TRUE(std::isinf(v)) << c;
        EXPECT_EQ(std::signbit(v), c[0] == '-') << c;
        EXPECT_EQ(errno, ERANGE) << c;
    }
    for (const char* c : {"1e-400", "-1e-99999999999"}) {
        errno = 0;
        EXPECT_EQ(read_number(c, nullptr), 0.0) << c;
        EXPECT_EQ(errno, ERANGE) << c;
    }
    errno = 0;
    read_number("0e-400", nullptr);
    EXPECT_EQ(errno, 0) << "zero itself is in range";
}

TEST(ReadNumber, DigitsPastWhatIsKeptStillRound) {
    // Halfway after 1, then a nonzero digit far past the kept digits: up, not to even.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_TRUE(reads_as_strtod(halfway + std::string(900, '0') + "1"));
    EXPECT_TRUE(reads_as_strtod(halfway + std::string(900, '0')));
    EXPECT_TRUE(reads_as_strtod("1." + std::string(900, '0') + "1"));
    EXPECT_TRUE(reads_as_strtod("0." + std::string(900, '0') + "1e901"));
    EXPECT_TRUE(reads_as_strtod(std::string(1000, '9')));
}

TEST(ReadNumber, RandomTextsAndEveryDoublePrintedBack) {
    std::mt19937_64 rng(22);
    for (int i = 0; i < 20000; ++i) {
        std::string s = rng() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % (i % 2 ? 20 : 60));
        const int point = static_cast<int>(rng() % (digits + 2));
        for (int j = 0; j < digits; ++j) {
            if (j == point) s += '.';
            s += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 2) s += (rng() % 2 ? "e-" : "e") + std::to_string(rng() % 340);
        ASSERT_TRUE(reads_as_strtod(s));
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", d);
        ASSERT_TRUE(reads_as_strtod(text));
        std::snprintf(text, sizeof text, "%.25e", d);  // past the shortest: the digits decide
        ASSERT_TRUE(reads_as_strtod(text));
    }
}

}  // namespace
}  // namespace gz
