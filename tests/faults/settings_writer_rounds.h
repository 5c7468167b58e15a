#pragma once

#include <string>

namespace zvu::test {

// What round n of "settings_writer all" stores: every key changes from one round to the
// next, so a test can tell rounds apart and see a key that was lost.
struct RoundValues {
    std::string commport;
    std::string baudrate;
    bool rom = false;
    bool kepler = false;
    bool time = false;
    std::string lastFile;
    std::string pathKepler;
};

inline RoundValues roundValues(long n) {
    static const char* const rates[] = {"1200", "2400", "4800", "9600", "19200"};
    return {std::to_string(1 + n % 9),
            rates[n % 5],
            n % 2 == 1,
            n % 4 >= 2,
            n % 3 == 0,
            "conf-" + std::to_string(n),
            "/keps/" + std::to_string(n) + "/"};
}

} // namespace zvu::test
