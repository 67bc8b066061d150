/*
 * Checks how Windows-style paths and table names become files on disk. On Windows, paths come back
 * as given and table files are matched ignoring letter case. Elsewhere, the drive letter is mapped
 * into the Wine prefix named by WINEPREFIX, or into .wine under HOME, preferring a dosdevices link
 * over a drive_ folder, and each component is matched on disk ignoring case. Parts that do not
 * exist keep the spelling given. Listings taken before and after show that resolving and finding
 * create nothing.
 */
#include "tables/working_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "common/scratch_folder.h"

namespace tables {
namespace {

namespace fs = std::filesystem;

// Creates the file, or overwrites it, with one byte of content.
void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

#ifdef _WIN32
// On Windows the fixed paths are the system's own and stand as they are; a
// table is found whatever the letter case, under its spelling on disk.
TEST(WorkingFolderOnWindows, FixedPathsStandAsTheyAre) {
  EXPECT_EQ(ResolveWindowsPath("C:\\HTEMP"), fs::path(L"C:\\HTEMP"));
  EXPECT_EQ(ResolveWindowsPath("c:\\htemp\\seneca"), fs::path(L"c:\\htemp\\seneca"));
}

TEST(WorkingFolderOnWindows, TablesAreFoundWhateverTheLetterCase) {
  ScratchFolder scratch;
  Touch(scratch.path() / "CURSOST.DBF");
  Touch(scratch.path() / "soluc.dbf");

  EXPECT_EQ(TableFile(scratch.path(), "CursosT"), scratch.path() / "CURSOST.DBF");
  EXPECT_EQ(TableFile(scratch.path(), "SOLUC"), scratch.path() / "soluc.dbf");
  EXPECT_EQ(AllSpellingsInFolder(scratch.path(), "CursosT.dbf").size(), 1u);
  // A table not on disk gets the name as given with .DBF appended.
  EXPECT_EQ(TableFile(scratch.path(), "CURSOACAD"), scratch.path() / "CURSOACAD.DBF");
}
#else
// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is saved before the change. An unset variable leaves old_ empty, so the
  // destructor unsets it again. name_ keeps the caller's pointer, which must outlive the object.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  // Copying is deleted so that the old value is restored exactly once.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Every path under `root`, to show that resolving created nothing.
std::set<fs::path> Listing(const fs::path& root) {
  std::set<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) paths.insert(entry.path());
  return paths;
}

class WineDrives : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  // Member order matters: prefix_ is built from scratch_ and wine_ from prefix_, and destruction
  // runs in reverse, so the variable is restored before the folder goes.
  fs::path prefix_ = scratch_.path() / "prefix";
  ScopedEnv wine_{"WINEPREFIX", prefix_.string()};
};

TEST_F(WineDrives, DosdevicesLinkIsPreferredOverDriveFolder) {
  fs::create_directories(prefix_ / "dosdevices");
  fs::create_directories(prefix_ / "drive_c" / "HTEMP");
  fs::create_directories(scratch_.path() / "elsewhere" / "htemp");
  // dosdevices/c: points to a folder holding a lower-case htemp, while drive_c holds HTEMP. The
  // result follows the link, keeps the link's path rather than its target, and takes the on-disk
  // spelling htemp.
  fs::create_directory_symlink(scratch_.path() / "elsewhere", prefix_ / "dosdevices" / "c:");

  EXPECT_EQ(ResolveWindowsPath("C:\\HTEMP"), prefix_ / "dosdevices" / "c:" / "htemp");
}

TEST_F(WineDrives, DriveFolderServesWhenThereIsNoDosdevicesEntry) {
  fs::create_directories(prefix_ / "dosdevices");  // holds no d:
  fs::create_directories(prefix_ / "drive_d");

  // dosdevices exists but has no d: entry, so drive_d is used; Datos does not exist and keeps its
  // spelling.
  EXPECT_EQ(ResolveWindowsPath("d:\\Datos"), prefix_ / "drive_d" / "Datos");
}

TEST_F(WineDrives, PrefixDefaultsToWineInHome) {
  // These are destroyed before the fixture's own ScopedEnv, so the variables are restored layer by
  // layer back to their first values.
  ScopedEnv noPrefix("WINEPREFIX", std::nullopt);
  ScopedEnv home("HOME", scratch_.path().string());

  // Nothing exists under the default prefix, so HTEMP is kept as written.
  EXPECT_EQ(ResolveWindowsPath("C:\\HTEMP"), scratch_.path() / ".wine" / "drive_c" / "HTEMP");
}

// A drive C: laid out as a Horalia installation under Wine may leave it.
class WorkingFolderOnDisk : public WineDrives {
 protected:
  void SetUp() override {
    fs::create_directories(htemp_);
    // DUP and Dup side by side need a file system that tells letter case apart; they show which
    // spelling wins.
    fs::create_directories(drive_ / "DUP");
    fs::create_directories(drive_ / "Dup");
    fs::create_directories(drive_ / "Año");
    Touch(htemp_ / "CURSOST.DBF");
    Touch(htemp_ / "soluc.dbf");
  }
  fs::path drive_ = prefix_ / "drive_c";
  fs::path htemp_ = drive_ / "htemp";
};

TEST_F(WorkingFolderOnDisk, ComponentsAreMatchedWithoutRegardToCase) {
  const struct {
    const char* name;
    const char* windowsPath;
    fs::path expected;
  } cases[] = {
      {"folder in other case", "C:\\HTEMP", htemp_},
      {"lower-case spelling", "c:\\htemp", htemp_},
      {"file in other case", "C:\\HTEMP\\cursost.dbf", htemp_ / "CURSOST.DBF"},
      {"forward slashes and doubled separators", "C:/HTEMP//SOLUC.DBF", htemp_ / "soluc.dbf"},
      {"missing file keeps its spelling", "C:\\HTEMP\\CURSOACAD.DBF", htemp_ / "CURSOACAD.DBF"},
      {"missing folder keeps the rest as given", "c:\\htemp\\seneca\\Doc.XML",
       htemp_ / "seneca" / "Doc.XML"},
      {"exact spelling preferred", "C:\\Dup", drive_ / "Dup"},
      {"else first in sorted order", "C:\\dup", drive_ / "DUP"},
      {"accented letters fold too", "C:\\AÑO", drive_ / "Año"},
      {"accents still count", "C:\\ANO", drive_ / "ANO"},
      {"dot components", "C:\\.\\HTEMP\\..\\htemp", drive_ / "htemp" / ".." / "htemp"},
  };
  // For C:\dup, neither spelling is exact, and DUP comes first in byte order because 'U' is below
  // 'u'. AÑO folds to Año, but ANO matches nothing and is kept. In the dot case, the single dot is
  // dropped while .. stays as a component.
  const std::set<fs::path> before = Listing(scratch_.path());
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveWindowsPath(c.windowsPath), c.expected) << c.name;
  }
  EXPECT_EQ(Listing(scratch_.path()), before) << "resolving must create nothing";
}

TEST_F(WorkingFolderOnDisk, TablesAreFoundByBareOrFullName) {
  const struct {
    const char* name;
    fs::path folder;
    const char* table;
    fs::path expected;
  } cases[] = {
      {"component name", htemp_, "CursosT", htemp_ / "CURSOST.DBF"},
      {"name with extension", htemp_, "CURSOST.DBF", htemp_ / "CURSOST.DBF"},
      {"lower-case file", htemp_, "SOLUC", htemp_ / "soluc.dbf"},
      {"table not yet created", htemp_, "CURSOACAD", htemp_ / "CURSOACAD.DBF"},
      {"missing folder", drive_ / "nada", "CursosT", drive_ / "nada" / "CursosT.DBF"},
  };
  // A bare name gets .DBF and is matched ignoring case; a missing table or folder gives the name
  // as given with .DBF appended.
  const std::set<fs::path> before = Listing(scratch_.path());
  for (const auto& c : cases) {
    EXPECT_EQ(TableFile(c.folder, c.table), c.expected) << c.name;
  }
  EXPECT_EQ(Listing(scratch_.path()), before) << "finding must create nothing";
}

TEST_F(WorkingFolderOnDisk, AllSpellingsOfANameAreListed) {
  Touch(htemp_ / "cursost.dbf");

  // Both spellings are returned, sorted; a name or folder that does not exist gives an empty list.
  EXPECT_EQ(AllSpellingsInFolder(htemp_, "CursosT.dbf"),
            (std::vector<fs::path>{htemp_ / "CURSOST.DBF", htemp_ / "cursost.dbf"}));
  EXPECT_TRUE(AllSpellingsInFolder(htemp_, "ASIGT.DBF").empty());
  EXPECT_TRUE(AllSpellingsInFolder(drive_ / "nada", "ASIGT.DBF").empty());
}

#endif

}  // namespace
}  // namespace tables
