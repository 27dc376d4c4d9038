// The transformation of each pair, as the user chose it.
#pragma once

namespace eqreg {

// The four model forms, numbered as on the menu.
enum Choice : int {
  log_both = 1,  // log(Y) = a + b * log(X)
  log_x = 2,     // Y = a + b * log(X)
  log_y = 3,     // log(Y) = a + b * X
  none = 4,      // Y = a + b * X
};

// Whether the choice takes the logarithm of X, of Y.
inline bool logs_x(int choice) { return choice == log_both || choice == log_x; }
inline bool logs_y(int choice) { return choice == log_both || choice == log_y; }

// Replaces x and y by their natural logarithms as `choice` says, X first;
// each logarithm is rounded to double when stored.
void transform(int choice, double& x, double& y);

}  // namespace eqreg
