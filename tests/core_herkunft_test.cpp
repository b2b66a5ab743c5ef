// Histories of report values: replaying the recorded steps must give every
// step's value and end on the report's value.
#include <gtest/gtest.h>


#include "arith/numbers.h"
#include "loader/load.h"
#include "report/herkunft.h"
#include "report/report.h"
#include "test_support.h"

namespace {

class HerkunftReplay : public ::testing::Test {
protected:
    void SetUp() override {
        useInstalledNuggetList();
    }
};

void expectReplays(const ValueTrace& value, const std::string& where) {
    double v = 0;
    double aside = 0;
    for (const TraceStep& step : value.Steps) {
        switch (step.Kind) {
        case StepKind::Macro:
        case StepKind::Operation: continue;  // they explain a value text, the value stays
        case StepKind::Base: v = step.Amount; break;
        case StepKind::Modifier:
            if (step.Operation == '+') v += step.Amount;
            if (step.Operation == '-') v -= step.Amount;
            if (step.Operation == '*') v *= step.Amount;
            if (step.Operation == '/') v /= step.Amount;
            break;
        case StepKind::Rounding: v = Runden(v); break;
        case StepKind::Portion:
            aside = v;
            v = step.Amount;
            break;
        case StepKind::Sum: v = aside + v; break;
        }
        EXPECT_DOUBLE_EQ(v, step.Value) << where << " " << value.Name << ": " << describeStep(step);
    }
    EXPECT_DOUBLE_EQ(v, value.Value) << where << " " << value.Name;
}

TEST_F(HerkunftReplay, EveryObjectOfTheSampleDataAtBothEndsOfItsChoices) {
    LoadOptions options;
    options.dataFile = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";
    const std::unique_ptr<Registries> data = loadData(options);
    ASSERT_FALSE(data->ObjectList.empty());
    std::size_t values = 0;
    for (const auto& object : data->ObjectList) {
        const std::string name(object->Name);
        ColumnRequest plain;
        plain.Column = {name, "", false};
        StringList every;
        for (const CheckItem& item : evaluateColumn(*data, plain).Upgrades) every.push_back(item.Text);

        HerkunftRequest first;
        first.Object = name;
        HerkunftRequest last;
        last.Object = name;
        last.Level = 99;  // beyond the last level: the last one counts
        last.Stance = 2;
        last.Upgrades = every;
        for (const HerkunftRequest& request : {first, last}) {
            const Herkunft h = herkunft(*data, request);
            for (const HerkunftObject& traced : h.Objects)
                for (const ValueTrace& value : traced.Values) {
                    expectReplays(value, name + " Level " + std::to_string(request.Level));
                    ++values;
                }
        }
    }
    EXPECT_GT(values, data->ObjectList.size());
}

}  // namespace
