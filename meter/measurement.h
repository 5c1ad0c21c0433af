#pragma once

#include <QString>

// One reading of the meter: what DMM::value carries.
struct Measurement {
    double dval = 0.0;   // the reading in its unit (scaled by the prefix); 0 for overload or logic levels
    QString val;         // display text: sign field, digits with the point as the meter shows it
    QString unit;        // unit with prefix ("mV", "kOhm"), empty when the frame names none
    QString special;     // measuring mode ("DC", "AC", "OH", ...), empty when none
    bool showBar = true; // whether the bar graph applies
    int id = 0;          // index of the value within one measurement; 0 is the main value
};
