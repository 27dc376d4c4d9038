// The picture beside the report, as a standalone SVG 1.1 file: both groups'
// points, each group's own line over its range of X, the two parallel lines
// of the common slope (dashed), a legend and round ticks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/models.h"
#include "report/report.h"

namespace eqreg {

std::string plot_svg(Choice choice, const Outcome& outcome);

// The same, given to `put` part by part.
void write_svg(Choice choice, const Outcome& outcome,
               const std::function<void(std::string_view)>& put);

// The ticks of an axis from `lo` to `hi`: round values one step apart, and
// labels that tell each tick from its neighbours.
struct Tick {
  double value;
  std::string label;
};
std::vector<Tick> ticks_of(double lo, double hi);

// A text for XML: &, <, > and " as entities, a control character as "?",
// and a byte of no UTF-8 sequence as its Latin-1 character.
std::string xml_text(std::string_view text);

}  // namespace eqreg
