// A real temporary host directory mapped as drive C: (and optionally more
// drives), removed with everything in it when the test ends.
#pragma once

#include <string>

class TempDrive {
 public:
  /// Creates a fresh directory and maps it as drive C:, current directory C:\.
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  /// The host directory of the drive.
  const std::string& root() const { return root_; }
  /// The host path of `relative` ("DOCS/A.TXT", host separators) on the drive.
  std::string host(const std::string& relative) const;
  /// Writes `bytes` to the file `relative`, creating its directories.
  void write(const std::string& relative, const std::string& bytes) const;
  /// The bytes of the file `relative` ("" when it is missing).
  std::string read(const std::string& relative) const;
  /// Whether `relative` exists.
  bool exists(const std::string& relative) const;
  /// Creates the directory `relative` and its parents.
  void makeDirectory(const std::string& relative) const;
  /// Sets the user.DOSATTRIB attribute of `relative` to `text` ("0x22").
  void setDosAttributes(const std::string& relative, const std::string& text) const;
  /// Maps the drives again: C: here, plus `extra` ("D=/some/dir"), with the
  /// host's current directory taken as `hostCurrent` (default: the root).
  void remap(const std::string& extra = "", const std::string& hostCurrent = "") const;

 private:
  std::string root_;
};
