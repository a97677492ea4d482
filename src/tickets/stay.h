#pragma once

#include "values/datetime.h"

// Whole days from `earlier` to `later`, truncated toward zero.
int DayDifference(DateTime later, DateTime earlier);

// Minutes from the time of day `earlier` to `later` (fractions of a day), after rounding to whole
// milliseconds, seconds dropped. When `later` is earlier on the clock the day changed in between:
// the minutes run through midnight and come back negative.
int MinuteDifference(DateTime later, DateTime earlier);

// A vehicle's time inside, in whole days and the minutes left over (0 to 1439).
struct Stay {
  int days = 0;
  int minutes = 0;
  int code() const { return days * 1000 + minutes; }  // the exit ticket's "[mm]"
  bool operator==(const Stay&) const = default;
};

// The stay between two moments given as a date (whole days) and a time of day each. When the
// later time of day is earlier on the clock than the earlier one, the days counted include a
// day that was not whole: one is given back, however few minutes passed (23:59:50 to 00:00:10
// the next day is 0 days and 0 minutes, not a day).
Stay StayBetween(DateTime laterDate, DateTime laterTime, DateTime earlierDate,
                 DateTime earlierTime);

// A stay typed as days, hours and minutes, as the desk would measure one that long: whole days
// and the minutes left over (25 hours are 1 day and 60 minutes).
Stay stayOfLength(int days, int hours, int minutes);
