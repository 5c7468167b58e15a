#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zvu::fetch {

// One orbit mean-elements message as a source publishes it in CSV or JSON: each field as its
// text, exactly as given, so the conversion works from the decimal digits published. A field
// the record does not carry is empty.
struct OmmRecord {
    int line = 0; // 1-based line of the answer where the record starts

    std::string objectName;         // OBJECT_NAME
    std::string objectId;           // OBJECT_ID, "1998-067A"
    std::string epoch;              // EPOCH, "2020-10-13T04:52:48.472320" (UTC)
    std::string meanMotion;         // MEAN_MOTION, revolutions a day
    std::string eccentricity;       // ECCENTRICITY
    std::string inclination;        // INCLINATION, degrees
    std::string raOfAscNode;        // RA_OF_ASC_NODE, degrees
    std::string argOfPericenter;    // ARG_OF_PERICENTER, degrees
    std::string meanAnomaly;        // MEAN_ANOMALY, degrees
    std::string ephemerisType;      // EPHEMERIS_TYPE
    std::string classificationType; // CLASSIFICATION_TYPE, "U"
    std::string noradCatId;         // NORAD_CAT_ID
    std::string elementSetNo;       // ELEMENT_SET_NO
    std::string revAtEpoch;         // REV_AT_EPOCH
    std::string bstar;              // BSTAR
    std::string meanMotionDot;      // MEAN_MOTION_DOT
    std::string meanMotionDdot;     // MEAN_MOTION_DDOT

    // What the reader found wrong with this record as a whole (a CSV line with more cells
    // than the header names); such a record is not converted.
    std::string problem;
};

// Each field the conversion needs, by name, in the order of the struct.
struct OmmFieldName {
    std::string_view name;
    std::string OmmRecord::*member;
};
inline constexpr int kOmmFieldCount = 17;
extern const OmmFieldName kOmmFieldNames[kOmmFieldCount];

// The index in kOmmFieldNames of the field of this name (ASCII case ignored), or -1 for a
// field the conversion does not use. Sources give the fields of every record in one order,
// so the search starts after the field found last (after, -1 for none).
int ommFieldIndex(std::string_view fieldName, int after = -1);

// Why a whole answer cannot be used (a CSV header without a needed column, a JSON document
// cut short): nothing from it counts, not even the records read before the fault.
struct OmmDocumentFault {
    int line = 0; // 1-based
    std::string reason;
};

// Where the readers hand each record as soon as it is read, so a large answer is never held
// twice.
using OmmRecordSink = std::function<void(OmmRecord&&)>;

} // namespace zvu::fetch
