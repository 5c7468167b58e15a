#pragma once

#include "fetch/omm_record.h"

#include <string>

namespace zvu::test {

// The published pair: this record, as CSV in the field order of kVanguardHeader, is the set
// kVanguardLine1 / kVanguardLine2 in the source's own two-line output.
inline constexpr const char* kVanguardHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT";
inline constexpr const char* kVanguardCsv =
    "VANGUARD 1,1958-002B,2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,225.5254,"
    "162.2516,205.2356,0,U,5,999,21814,-.22483E-4,-1.6E-7,0";
inline constexpr const char* kVanguardLine1 =
    "1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998";
inline constexpr const char* kVanguardLine2 =
    "2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149";

inline fetch::OmmRecord vanguardRecord() {
    fetch::OmmRecord r;
    r.objectName = "VANGUARD 1";
    r.objectId = "1958-002B";
    r.epoch = "2020-10-13T04:52:48.472320";
    r.meanMotion = "10.84869164";
    r.eccentricity = ".1845686";
    r.inclination = "34.2443";
    r.raOfAscNode = "225.5254";
    r.argOfPericenter = "162.2516";
    r.meanAnomaly = "205.2356";
    r.ephemerisType = "0";
    r.classificationType = "U";
    r.noradCatId = "5";
    r.elementSetNo = "999";
    r.revAtEpoch = "21814";
    r.bstar = "-.22483E-4";
    r.meanMotionDot = "-1.6E-7";
    r.meanMotionDdot = "0";
    return r;
}

// The modulo-10 sum of an element line's first 68 columns as the published rule has it
// (digits their value, a minus sign 1, anything else 0), kept apart from the code tested.
inline int publishedChecksum(const std::string& line) {
    int sum = 0;
    for (std::size_t i = 0; i < 68 && i < line.size(); ++i)
        sum += line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : line[i] == '-' ? 1 : 0;
    return sum % 10;
}

} // namespace zvu::test
