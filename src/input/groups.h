// The group reading: each group's name, count and X, Y pairs, every pair
// transformed and added into its group's sums as soon as it is read.
#pragma once

#include <string>

#include "input/models.h"
#include "stats/accurate.h"
#include "textin.h"

namespace eqreg {

inline constexpr std::size_t max_name = 6;  // bytes of a group name
inline constexpr long min_count = 3;        // pairs a group needs
inline constexpr long max_count = 32767;    // pairs of both groups together

// Reads both groups from `ip`, which stands after the description lines;
// `described` says whether all three of them were there. On return each
// group's name, count, usual sums, correction factors and means are set,
// and so are its sums about its origin (accurate.h). Nothing after the
// second group's last Y value is read. A file that breaks the
// format or the limits of the analysis is refused with a data Fault that
// names its line, its group and what was expected and found. Returns what a
// later refusal of the data set must add to its message: how a count written
// as a decimal was read, or nothing.
std::string read_groups(TextIn& ip, Choice choice, Data& d, bool described);

// Once the groups are read: the note for standard error when anything but
// white space follows the second group's last pair (a count too small
// leaves pairs unread and the figures wrong), naming its line and the first
// item not read; empty otherwise. Nothing of it is read as data.
std::string after_the_groups(TextIn& ip);

}  // namespace eqreg
