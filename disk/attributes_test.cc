// The attributes of host entries: from their kind and name, the stored bits
// over them, and the read-only bit of a file the user may not write.
#include "disk/attributes.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_drive.h"

TEST(attributesFor, startsFromTheKindAndNameAndTakesTheStoredBitsOverThem) {
  struct Row {
    EntryKind kind;
    const char* name;
    int stored;
    int readOnly;
    bool writable;
    int attributes;
  };
  const Row rows[] = {
      {kindFile, "a.txt", -1, 1, true, attrArchive},
      {kindFile, "a.txt", -1, 1, false, attrArchive | attrReadOnly},
      {kindFile, "a.txt", -1, 0, false, attrArchive},  // not asked
      {kindFile, ".a", -1, 1, true, attrArchive | attrHidden},
      {kindDirectory, "dir", -1, 1, false, attrDirectory},  // never read-only by its permissions
      {kindDirectory, ".git", -1, 1, true, attrDirectory | attrHidden},
      {kindOther, "fifo", -1, 1, true, attrSystem},
      {kindFile, "a.txt", 0x21, 1, true, attrArchive | attrReadOnly},
      {kindFile, ".a", 0x00, 1, false, 0},  // stored bits stand for the name's and the permissions'
      {kindDirectory, "dir", 0x06, 1, true, attrDirectory | attrHidden | attrSystem},
      {kindDirectory, "dir", 0x18, 1, true, attrDirectory},  // the kind's bits are the host's
      {kindFile, "a.txt", 0x10, 1, true, 0},
  };
  for (const Row& row : rows) {
    int asked = 0;
    const uint8_t attributes = attributesFor(row.kind, row.name, row.stored, row.readOnly, [&] {
      ++asked;
      return row.writable;
    });
    EXPECT_EQ(attributes, row.attributes) << row.name << " " << row.stored;
    EXPECT_LE(asked, row.readOnly) << row.name << ": the permission is asked only when wanted";
  }
}

TEST(storedAttributes, readsTheBitsOfUserDosAttribAndNothingElse) {
  TempDrive drive;
  drive.write("plain.txt", "");
  drive.write("samba.txt", "");
  drive.write("text.txt", "");
  drive.write("bare.txt", "");
  drive.setDosAttributes("plain.txt", "0x21");
  if (testing::Test::IsSkipped()) return;
  drive.setDosAttributes("samba.txt", std::string("0x22\0\3\0\3\0\x22\0\0\0", 13));
  drive.setDosAttributes("text.txt", "hidden");
  struct Row {
    const char* name;
    int stored;
  };
  const Row rows[] = {{"plain.txt", 0x21}, {"samba.txt", 0x22}, {"text.txt", -1}, {"bare.txt", -1}, {"none", -1}};
  // The same asked through the open directory (by getxattrat where the
  // host has it), and through no descriptor.
  const int directory = open(drive.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  for (const Row& row : rows) {
    EXPECT_EQ(storedAttributes(drive.host(row.name)), row.stored) << row.name;
    EXPECT_EQ(storedAttributesIn(directory, drive.root(), row.name), row.stored) << row.name << ", in the directory";
    EXPECT_EQ(storedAttributesIn(-1, drive.root(), row.name), row.stored) << row.name << ", by the path";
  }
  close(directory);
}
