// The four forms of the model, one row each: the number the menu gives it,
// what it does to each variable, its line on the menu screen and its text
// in the report's heading. The menu, the choice prompt and its refusals,
// the heading, the reader's transformation and the note all read this
// table; a further form is one more row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace eqreg {

enum class Choice : int {
  log_both = 1,  // log(Y) = a + b * log(X)
  log_x = 2,     // Y = a + b * log(X)
  log_y = 3,     // log(Y) = a + b * X
  none = 4,      // Y = a + b * X
};

// What a model does to one variable: keeps it as it is, or takes its
// natural logarithm (input/transform.h does it).
enum class Scale { as_is, log };

struct Model {
  Choice choice;
  Scale x, y;           // what becomes of X and of Y
  const char* menu;     // the option on the menu screen, with its line end
  const char* heading;  // after "Transformation applied : " in the report
};

inline constexpr Model models[] = {
    {Choice::log_both, Scale::log, Scale::log, "1. log(Y) = a + b * log(X)\n",
     " log(Y) = a + b * log(X)\n\n"},
    {Choice::log_x, Scale::log, Scale::as_is, "2.     Y  = a + b * log(X)\n",
     " Y = a + b * log(X)\n\n"},
    {Choice::log_y, Scale::as_is, Scale::log, "3. log(Y) = a + b * X\n", " log(Y) = a + b * X\n\n"},
    {Choice::none, Scale::as_is, Scale::as_is, "4. No transformation.\n", " None\n\n"},
};
inline constexpr std::size_t model_count = sizeof models / sizeof models[0];

inline const Model& model(Choice c) { return models[static_cast<std::size_t>(c) - 1]; }

// The choice a number answers at the prompt, if the menu offers it.
inline std::optional<Choice> choice_of(long number) {
  for (const Model& m : models) {
    if (static_cast<long>(m.choice) == number) return m.choice;
  }
  return std::nullopt;
}

// Whether the model changes either variable.
inline bool transforms(const Model& m) { return m.x != Scale::as_is || m.y != Scale::as_is; }

// The variable `name` ("X" or "Y") as the model has it: "log(X)", or "X".
inline std::string scaled_name(Scale s, const char* name) {
  return s == Scale::log ? "log(" + std::string(name) + ")" : std::string(name);
}

// The numbers the menu offers, for the dialogue's texts: "1 to 4", and
// "1, 2, 3 or 4".
inline std::string choice_range() {
  return std::to_string(static_cast<int>(models[0].choice)) + " to " +
         std::to_string(static_cast<int>(models[model_count - 1].choice));
}
inline std::string choices_listed() {
  std::string text;
  for (std::size_t i = 0; i < model_count; ++i) {
    text += (i == 0                 ? ""
             : i + 1 == model_count ? " or "
                                    : ", ") +
            std::to_string(static_cast<int>(models[i].choice));
  }
  return text;
}

}  // namespace eqreg
