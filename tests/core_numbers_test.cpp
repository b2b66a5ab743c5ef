// Value texts to numbers, percentages, rounding and printing.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "arith/numbers.h"
#include "model/registries.h"

namespace {

Registries macros(std::initializer_list<TGame> list) {
    Registries data;
    for (const auto& g : list) data.addMacro(g);
    return data;
}

TEST(NumberLikeTexts, AcceptedBytes) {
    struct Case { const char* text; bool integer; bool number; };
    const Case cases[] = {
        {"", true, true},      {"123", true, true},   {"-5", false, true},   {"12.5%", false, true},
        {"5-", false, true},   {"1.2.3", false, true}, {"%", false, true},   {"12,5", false, false},
        {"+5", false, true},  {"1e3", false, false}, {" 5", false, false},  {"SPEED", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStrAInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(IsStrANumber(c.text), c.number) << c.text;
    }
}

TEST(EvaluateValue, ValueTexts) {
    Registries data = macros({{"BASE", "40"}, {"PCT", "10%"}, {"HALF", "0.5"}, {"BASE", "999"}, {"12,5", "7"}});
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"12.5", 12.5},
        {"100", 100},
        {"25%", 0.25},
        {"-30%", -0.3},
        {"-25%", -0.25},
        {"%5", 0.05},
        {"5%%", 0.05},
        {"BASE", 40},                          // the first definition wins
        {"HALF", 0.5},
        {"12,5", 7},                           // not number-like: a macro name
        {"Base", 40},                          // A-Z case ignored: the first match
        {"NOPE", 0},                           // unknown is 0
        {"#ADD( 2 3 )", 5},
        {"#ADD(2 3)", 5},
        {"#ADD( 5 )", 10},                     // a single operand is used twice
        {"#SUBTRACT( 5 )", 0},
        {"#MULTIPLY( 5 )", 25},
        {"#DIVIDE( 5 )", 1},
        {"#ADD(12)", 24},                      // blanks removed by the loader
        {"#SUBTRACT( 10 4 )", 6},
        {"#DIVIDE( 10 4 )", 2.5},
        {"#MULTIPLY( BASE 50% )", 20},
        {"#MULTIPLY( 3 #ADD( 1 2 ) )", 9},
        {"#ADD( #MULTIPLY( 2 3 ) 1 )", 7},     // an expression as the first operand
        {"#MULTIPLY( #ADD( 1 2 ) #ADD( 2 2 ) )", 12},
        {"#MULTIPLY(BASE 2)", 80},
        {"#ADDITION( 1 2 )", 3},               // only the beginning is tested
        {"#MAX( 1 2 )", 0},                    // no operation word
        {"#ADD 1 2", 0},                       // operation word without "(" does not recurse
        {"#ADD( 1 #SUBTRACT 4 )", 1},
        // Nested single operands, as the loader leaves them without blanks.
        {"#ADD(#ADD(#ADD(1)))", 8},
        {"#MULTIPLY(#MULTIPLY(2))", 16},
        {"#SUBTRACT(#ADD(3))", 0},
        {"#DIVIDE(#ADD(5))", 1},
        {"#MULTIPLY(#ADD(#ADD(HALF)))", 4},
        {"#ADD(#MULTIPLY(PCT))", 0.02},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(evaluateValue(c.text, data), c.expected) << c.text;
}

// "#ADD(" n times, "1", ")" n times: each level doubles the value.
std::string nestedAdd(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "#ADD(";
    s += "1";
    s.append(static_cast<std::size_t>(levels), ')');
    return s;
}

TEST(EvaluateValue, DeepSingleOperandNesting) {
    Registries data;
    // Evaluated once per level: 28 and 200 levels take no time at all.
    EXPECT_DOUBLE_EQ(evaluateValue(nestedAdd(28), data), 268435456.0);
    EXPECT_DOUBLE_EQ(evaluateValue(nestedAdd(200), data), std::ldexp(1.0, 200));
    EXPECT_THROW(evaluateValue(nestedAdd(201), data), ConversionError);
    // Written with blanks, each operand runs to its own bracket.
    EXPECT_DOUBLE_EQ(evaluateValue("#ADD( #ADD( #ADD( 1 ) ) )", data), 8);
    // Operation words and "(" without blanks or ")" in bytes of no real
    // value: 40 levels that end in an unknown name.
    std::string soup;
    for (int i = 0; i < 20; ++i) soup += "#ADD(#MULTIPLY(";
    soup += "x";
    EXPECT_DOUBLE_EQ(evaluateValue(soup, data), 0);
}

TEST(EvaluateValue, ErrorsNameTheText) {
    Registries data;
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"", "\"\" ist keine Zahl"},
        {"-", "\"-\" ist keine Zahl"},
        {"5-", "\"5-\" ist keine Zahl"},
        {"1.2.3", "\"1.2.3\" ist keine Zahl"},  // as written, not as converted
        {"%", "\"%\" ist keine Zahl"},
        {"#DIVIDE( 1 0 )", "Division durch 0"},
        {"#DIVIDE( 0 0 )", "Ung\xC3\xBCltige Rechnung: das Ergebnis ist keine Zahl (etwa 0 geteilt durch 0)"},
    };
    for (const auto& c : cases) {
        try {
            evaluateValue(c.text, data);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    std::string huge = "1" + std::string(400, '0');
    EXPECT_THROW(evaluateValue(huge, data), ConversionError);
    // Runaway nesting ends with an error instead of exhausting the stack.
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "#ADD( 1 ";
    EXPECT_THROW(evaluateValue(nested, data), ConversionError);
}

TEST(PlainNumber, ReadsTheNumberAsWritten) {
    struct Case { std::string text; double expected; };
    const Case cases[] = {
        {"5.", 5}, {".5", 0.5}, {"-.5", -0.5}, {"007", 7}, {"5%5", 0.55}, {"-%5", -0.05},
        {"0." + std::string(400, '0') + "1", 0},  // too small to hold: zero, not an overflow
        {"+5", 5}, {"+20%", 0.2},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(plainNumber(c.text), c.expected) << c.text;
    EXPECT_TRUE(std::signbit(plainNumber("-0")));
    // Forms the data never hold, since no number-like text has them.
    for (const char* text : {"+", "+-5", "1e3", "12,5", " 5", "5 ", "--5", "."}) {
        try {
            plainNumber(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), "\"" + std::string(text) + "\" ist keine Zahl");
        }
    }
}

// A German locale, whose decimal separator is a comma, where the system has
// one (Qt sets the user's locale on Linux).
TEST(EvaluateValue, DoesNotDependOnTheMachineLocale) {
    const char* locale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "C.UTF-8"})
        if ((locale = std::setlocale(LC_ALL, name))) break;
    if (!locale) GTEST_SKIP() << "no German and no C.UTF-8 locale on this system";
    Registries data;
    EXPECT_DOUBLE_EQ(evaluateValue("0.75", data), 0.75);
    EXPECT_EQ(FloatToStr(0.75), "0,75");
    EXPECT_EQ(FloatToStr(-1234.5e20), "-1,2345E23");
    std::setlocale(LC_ALL, "C");
}

TEST(Prozent, LiteralPercentOrPercentMacro) {
    Registries data = macros({{"PCT", "10%"}, {"TEN", "10"}});
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        {"25%", true}, {"25", false}, {"#MULTIPLY( 2 10% )", true}, {"#MULTIPLY( 2 PCT )", false},
        {"PCT", true}, {"TEN", false}, {"NOPE", false}, {"#ADD( 10% 5 )", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Prozent(c.text, data), c.expected) << c.text;
}

TEST(Runden, TwoDecimalsTiesToEven) {
    struct Case { double in; double out; };
    const Case cases[] = {{0.125, 0.12}, {0.375, 0.38}, {1.005, 1}, {2.5, 2.5}, {-0.125, -0.12}, {12.3456, 12.35}, {0.025, 0.02}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Runden(c.in), c.out) << c.in;
    EXPECT_THROW(Runden(1e300), ConversionError);
}

TEST(FloatToStr, GeneralFormatWithComma) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0"},
        {100, "100"},
        {12.5, "12,5"},
        {-0.3, "-0,3"},
        {0.1 + 0.2, "0,3"},                  // 15 significant digits
        {1.0 / 3, "0,333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1,5E20"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {1234.5678, "1234,5678"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(StrToInt, WholeNumbersOnly) {
    EXPECT_EQ(StrToInt("3"), 3);
    EXPECT_EQ(StrToInt("-2"), -2);
    EXPECT_THROW(StrToInt(""), ConversionError);
    EXPECT_THROW(StrToInt("2.5"), ConversionError);
    EXPECT_THROW(StrToInt("99999999999"), ConversionError);
}

}  // namespace
