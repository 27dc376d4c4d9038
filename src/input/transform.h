// The transformation of each pair, as the user chose it.
#pragma once

#include "input/models.h"

namespace eqreg {

// Replaces x and y by their natural logarithms as the model of `choice`
// says, X first; each logarithm is rounded to double when stored.
void transform(Choice choice, double& x, double& y);

}  // namespace eqreg
