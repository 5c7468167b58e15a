#pragma once

#include <string>

namespace zvu::test {

// What the settings dialog's first Save writes when there was no file.
inline const std::string kDefaultSettingsFile = "[Settings]\r\n"
                                                "Commport=None\r\n"
                                                "Baudrate=None\r\n"
                                                "Rom=0\r\n"
                                                "[Options]\r\n"
                                                "Kepler=0\r\n"
                                                "Time=0\r\n"
                                                "[File]\r\n"
                                                "LastFile=orbs000n.ele\r\n"
                                                "PathKepler=C:\\WISP\\KEPS\\\r\n";

// A settings file with values of its own, not the defaults.
inline std::string storedSettingsFile(const std::string& pathKepler) {
    return "[Settings]\r\n"
           "Commport=2\r\n"
           "Baudrate=9600\r\n"
           "Rom=1\r\n"
           "[Options]\r\n"
           "Kepler=1\r\n"
           "Time=0\r\n"
           "[File]\r\n"
           "LastFile=orbs123n.ele\r\n"
           "PathKepler=" +
           pathKepler + "\r\n";
}

// The settings of an updater pass with both options on at 9600 baud, exactly as the pass
// rewrites them. The fetcher's sections, one before and one after the updater's, with a
// comment, a blank line and spacing of a hand-edited file, must pass through untouched.
inline std::string passSettingsFile(const std::string& port, const std::string& lastFile,
                                    const std::string& pathKepler) {
    return "[Settings]\r\nCommport=" + port +
           "\r\nBaudrate=9600\r\nRom=0\r\n[Options]\r\nKepler=1\r\nTime=1\r\n"
           "[Names]\r\n; the names the box knows\r\n7530 = AO-07\r\nT0446=ZO-126\r\n\r\n"
           "[File]\r\nLastFile=" +
           lastFile + "\r\nPathKepler=" + pathKepler +
           "\r\n[Fetch]\r\nSource1=http://127.0.0.1:9/amateur.csv\r\n";
}

} // namespace zvu::test
