// The four forms of the model, one row each: the number the menu gives it,
// which logarithms it takes, its line on the menu screen and its text in the
// report's heading. The menu, the choice prompt, the heading and the
// transformation all read this table.
#pragma once

#include <cstddef>
#include <optional>

namespace eqreg {

enum class Choice : int {
  log_both = 1,  // log(Y) = a + b * log(X)
  log_x = 2,     // Y = a + b * log(X)
  log_y = 3,     // log(Y) = a + b * X
  none = 4,      // Y = a + b * X
};

struct Model {
  Choice choice;
  bool logs_x;          // X becomes ln X
  bool logs_y;          // Y becomes ln Y
  const char* menu;     // the option on the menu screen, with its line end
  const char* heading;  // after "Transformation applied : " in the report
};

inline constexpr Model models[] = {
    {Choice::log_both, true, true, "1. log(Y) = a + b * log(X)\n", " log(Y) = a + b * log(X)\n\n"},
    {Choice::log_x, true, false, "2.     Y  = a + b * log(X)\n", " Y = a + b * log(X)\n\n"},
    {Choice::log_y, false, true, "3. log(Y) = a + b * X\n", " log(Y) = a + b * X\n\n"},
    {Choice::none, false, false, "4. No transformation.\n", " None\n\n"},
};

inline const Model& model(Choice c) { return models[static_cast<std::size_t>(c) - 1]; }

// The choice a number answers at the prompt, if the menu offers it.
inline std::optional<Choice> choice_of(long number) {
  for (const Model& m : models) {
    if (static_cast<long>(m.choice) == number) return m.choice;
  }
  return std::nullopt;
}

}  // namespace eqreg
