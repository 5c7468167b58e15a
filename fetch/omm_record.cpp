/*
 * Holds the one table that ties published field names to OmmRecord members, and the lookup by name
 * that returns an index into it.
 */
#include "fetch/omm_record.h"

#include "platform/ascii_text.h"

namespace zvu::fetch {

const OmmFieldName kOmmFieldNames[kOmmFieldCount] = {
    {"OBJECT_NAME", &OmmRecord::objectName},
    {"OBJECT_ID", &OmmRecord::objectId},
    {"EPOCH", &OmmRecord::epoch},
    {"MEAN_MOTION", &OmmRecord::meanMotion},
    {"ECCENTRICITY", &OmmRecord::eccentricity},
    {"INCLINATION", &OmmRecord::inclination},
    {"RA_OF_ASC_NODE", &OmmRecord::raOfAscNode},
    {"ARG_OF_PERICENTER", &OmmRecord::argOfPericenter},
    {"MEAN_ANOMALY", &OmmRecord::meanAnomaly},
    {"EPHEMERIS_TYPE", &OmmRecord::ephemerisType},
    {"CLASSIFICATION_TYPE", &OmmRecord::classificationType},
    {"NORAD_CAT_ID", &OmmRecord::noradCatId},
    {"ELEMENT_SET_NO", &OmmRecord::elementSetNo},
    {"REV_AT_EPOCH", &OmmRecord::revAtEpoch},
    {"BSTAR", &OmmRecord::bstar},
    {"MEAN_MOTION_DOT", &OmmRecord::meanMotionDot},
    {"MEAN_MOTION_DDOT", &OmmRecord::meanMotionDdot},
};

// Tries all 17 entries once, wrapping at the end: after = 3 tries 4 to 16, then 0 to 3, so a
// repeated name is still found, last. The argument must lie between -1 and 16, as a lower one
// would give a negative index.
int ommFieldIndex(std::string_view fieldName, int after) {
    for (int step = 1; step <= kOmmFieldCount; ++step) {
        const int i = (after + step) % kOmmFieldCount;
        // Sources spell the names in capitals: the exact comparison is the quick one.
        if (kOmmFieldNames[i].name == fieldName ||
            platform::equalsIgnoringAsciiCase(kOmmFieldNames[i].name, fieldName))
            return i;
    }
    return -1;
}

} // namespace zvu::fetch
