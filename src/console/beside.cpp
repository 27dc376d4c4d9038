/*
 * Stages up to two output files and later commits them, with one slot and one name for each.
 * open() fills the slots for the names given, or gives up both, and records the names only on
 * success; clash() and write() act on those names, so open() has to come first. write() sends each
 * file through put_in_place(), which commits its slot or discards it and throws. The destructor
 * discards both slots whatever became of them.
 */
#include "console/beside.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include "fault.h"
#include "report/details.h"
#include "report/plot.h"
#include "stats/estimates.h"

namespace eqreg {

namespace {

std::string refusal(const std::string& what, const std::string& name, const std::string& why) {
  return "the " + what + " file \"" + name + "\" cannot be written: " + why;
}

std::string why_not(const platform::Staged& s) {
  switch (s.what) {
    case platform::StagedOpen::opened:
      return "";
    case platform::StagedOpen::terminal:
      return "it is a terminal";
    case platform::StagedOpen::device:
      return "it is a device";
    case platform::StagedOpen::special:
      return "it is not a regular file";
    case platform::StagedOpen::folder:
      return "it is a folder";
    case platform::StagedOpen::failed:
      break;
  }
  // An error number of 0 is reported as EIO, so that a failed open is not explained by the text
  // for success.
  return std::strerror(s.error != 0 ? s.error : EIO);
}

// Writes what `write` gives into the temporary file and puts it in place.
void put_in_place(platform::Staged& s, const std::string& what, const std::string& name,
                  const std::function<void(const std::function<void(std::string_view)>&)>& write) {
  int error = 0;
  // The writer may call this many times and is not told of a failure: the first error is kept and
  // later parts are dropped.
  write([&](std::string_view part) {
    if (error == 0 && std::fwrite(part.data(), 1, part.size(), s.file) != part.size()) {
      error = errno != 0 ? errno : EIO;
    }
  });
  if (error != 0) {
    platform::discard_staged(s);
  } else {
    error = platform::commit_staged(s, name);
  }
  if (error != 0) {
    throw WriteFault("the " + what + " file \"" + name +
                     "\" could not be written: " + std::strerror(error));
  }
}

}  // namespace

Beside::~Beside() {
  platform::discard_staged(staged_details_);
  platform::discard_staged(staged_plot_);
}

std::string Beside::open(const Options& o) {
  // Two names for one place would make the second commit replace the first file.
  if (!o.details.empty() && !o.plot.empty() && platform::same_place(o.details, o.plot)) {
    return refusal("picture", o.plot, "it is the details file");
  }
  struct Wanted {
    const std::string* name;
    platform::Staged* staged;
    const char* what;
  };
  for (const Wanted& w : {Wanted{&o.details, &staged_details_, "details"},
                          Wanted{&o.plot, &staged_plot_, "picture"}}) {
    const std::string* name = w.name;
    platform::Staged* staged = w.staged;
    const char* what = w.what;
    if (name->empty()) continue;
    *staged = platform::open_staged(*name);
    if (staged->what != platform::StagedOpen::opened) {
      std::string m = refusal(what, *name, why_not(*staged));
      // Both slots are given up, since the details may already be open when the picture is
      // refused.
      platform::discard_staged(staged_details_);
      platform::discard_staged(staged_plot_);
      return m;
    }
  }
  // Set only here, so after a refusal wanted() stays false and clash() finds nothing.
  details_ = o.details;
  plot_ = o.plot;
  return "";
}

std::string Beside::clash(const std::string& name) const {
  if (!details_.empty() && platform::same_place(name, details_)) return "is the details file";
  if (!plot_.empty() && platform::same_place(name, plot_)) return "is the picture file";
  return "";
}

void Beside::write(const std::string& data_file, const std::string& report_file, Choice choice,
                   const Outcome& outcome) {
  const Estimates e = estimate(outcome.results, outcome.data, outcome.pairs);
  if (!details_.empty()) {
    const RunNames run{program_name(), data_file, report_file, choice};
    const std::string text = details_json(run, outcome, e);
    // The details go out as a single part, the picture in whatever parts write_svg makes.
    put_in_place(staged_details_, "details", details_,
                 [&text](const std::function<void(std::string_view)>& put) { put(text); });
  }
  if (!plot_.empty()) {
    put_in_place(
        staged_plot_, "picture", plot_,
        [&](const std::function<void(std::string_view)>& put) { write_svg(choice, outcome, put); });
  }
}

}  // namespace eqreg
