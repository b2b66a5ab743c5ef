// brumlok-value-bench [runs=1000]
//
// Times the arithmetic on nested single-operand expressions as the loader
// hands them over (blanks removed): 28 and 200 levels of #ADD, and 200
// levels around a long operand. Each level once evaluated costs a little
// more than a plain number; evaluated twice per level, 28 levels alone took
// seconds. Prints the median time of one evaluation of each value.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arith/numbers.h"
#include "model/registries.h"

namespace {

std::string nested(int levels, const std::string& inner) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "#ADD(";
    s += inner;
    s.append(static_cast<std::size_t>(levels), ')');
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    Registries data;
    data.addMacro({"BASE", "40"});
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"28 Ebenen", nested(28, "1")},
        {"200 Ebenen", nested(200, "BASE")},
        {"200 Ebenen, 100 KB", nested(200, std::string(100000, '1'))},
    };
    for (const auto& c : cases) {
        std::vector<double> micros;
        double sink = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            try {
                sink += evaluateValue(c.text, data);
            } catch (const ConversionError&) {
                sink += 1;  // the long operand overflows: the walk down is what counts
            }
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(micros.begin(), micros.begin() + runs / 2, micros.end());
        std::printf("Wert %-20s %8zu Bytes  Median %10.1f us  (%g)\n", c.name, c.text.size(), micros[runs / 2], sink);
    }
    return 0;
}
