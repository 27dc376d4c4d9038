// Writes a benchmark data file to standard output:
//   eqreg_gendata [KIND] N1 N2 [SEED]
// KIND: mixed (the default: 2 to 4 decimals), short, exponent, plain.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datagen.h"

int main(int argc, char** argv) {
  using eqreg::bench::Kind;
  Kind kind = Kind::mixed;
  // Only the first character decides: anything but a digit there makes the argument a KIND, so a
  // leading "-5" is refused as an unknown kind.
  if (argc > 1 && (argv[1][0] < '0' || argv[1][0] > '9')) {
    std::string k = argv[1];
    if (k == "short") {
      kind = Kind::short_decimals;
    } else if (k == "exponent") {
      kind = Kind::exponent;
    } else if (k == "plain") {
      kind = Kind::plain;
    } else if (k != "mixed") {
      std::fprintf(stderr, "eqreg_gendata: no kind of number \"%s\"\n", argv[1]);
      return 2;
    }
    // Dropping KIND puts N1 at argv[1] in both forms: "short 10 20 7" goes from argc 5 to 4, the
    // same as "10 20 7".
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: eqreg_gendata [mixed|short|exponent|plain] N1 N2 [SEED]\n");
    return 2;
  }
  // strtol stops at the first character that is no digit, so "12x" counts as 12.
  long n1 = std::strtol(argv[1], nullptr, 10);
  long n2 = std::strtol(argv[2], nullptr, 10);
  unsigned long long seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  if (n1 < 0 || n2 < 0) {
    std::fprintf(stderr, "eqreg_gendata: the counts must not be negative\n");
    return 2;
  }
  std::string text = eqreg::bench::data_file(kind, n1, n2, seed);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
