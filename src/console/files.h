// The files of the dialogue, behind an interface as the screen and the
// keyboard are: the data file opened by its name, the report opened,
// emptied, cut and found again under its name, and the identities that
// tell one file from another. The run asks these of a Files; the program
// gives it the system's (SystemFiles, through the platform layer), and a
// test may give it files whose failures it decides itself.
#pragma once

#include <cstdio>
#include <string>

#include "console/platform.h"

namespace eqreg {

class Files {
 public:
  virtual ~Files() = default;
  // As the functions of the same names in console/platform.h.
  virtual std::FILE* open_data(const std::string& name) = 0;
  virtual platform::FileId identity(const std::string& name) = 0;
  virtual platform::FileId identity(std::FILE* file) = 0;
  virtual platform::FileId keyboard_identity() = 0;
  virtual platform::Report open_report(const std::string& name, const platform::FileId& data) = 0;
  virtual int empty_report(std::FILE* file) = 0;
  virtual int cut_report(std::FILE* file) = 0;
  virtual bool still_named(std::FILE* file, const std::string& name) = 0;
};

// The system's files.
class SystemFiles : public Files {
 public:
  std::FILE* open_data(const std::string& name) override { return platform::open_data(name); }
  platform::FileId identity(const std::string& name) override { return platform::identity(name); }
  platform::FileId identity(std::FILE* file) override { return platform::identity(file); }
  platform::FileId keyboard_identity() override { return platform::keyboard_identity(); }
  platform::Report open_report(const std::string& name, const platform::FileId& data) override {
    return platform::open_report(name, data);
  }
  int empty_report(std::FILE* file) override { return platform::empty_report(file); }
  int cut_report(std::FILE* file) override { return platform::cut_report(file); }
  bool still_named(std::FILE* file, const std::string& name) override {
    return platform::still_named(file, name);
  }
};

// The one SystemFiles, which a Console takes unless it is given others.
Files& system_files();

}  // namespace eqreg
