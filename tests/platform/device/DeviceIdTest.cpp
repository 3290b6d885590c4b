// The device-unique id: made once, kept in the data folder, the same on every launch.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/Device.h"
#include "platform/device/DeviceId.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, which holds the
// version, and index 19 the first of the fourth, whose top bits hold the variant: 8, 9, a or b.
TEST(DeviceId, IsARandomVersionFourUuid) {
    std::string a = DeviceId::make(), b = DeviceId::make();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        EXPECT_TRUE(DeviceId::isUuid(id)) << id;
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        // Comparing with a lowercased copy shows that the id is made in lower case.
        EXPECT_EQ(id, [&] { std::string l = id; for (char& c : l) c = char(std::tolower(c)); return l; }());
    }
    EXPECT_FALSE(DeviceId::isUuid("not-a-uuid"));
    // This has the 36 characters of a UUID but no dashes, so the length alone must not be enough.
    EXPECT_FALSE(DeviceId::isUuid("0123456789abcdef0123456789abcdef0123"));
}

TEST(DeviceId, TheSameIdOnEveryLaunchOnTheSameDataFolder) {
    TempDir data;
    std::string first;
    {
        // The inner scope ends the first world before the second starts on the same folder, so the
        // id can pass between them through the disk.
        TestWorld launch(data.path());
        first = Device::of(launch.engine()).uniqueId();
        EXPECT_EQ(Device::of(launch.engine()).uniqueId(), first);
    }
    TestWorld again(data.path());
    EXPECT_EQ(Device::of(again.engine()).uniqueId(), first);
    std::ifstream kept(data.path() / DeviceId::fileName);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, first);
}

TEST(DeviceId, AnotherDataFolderIsAnotherDevice) {
    TempDir one, two;
    TestWorld a(one.path()), b(two.path());
    EXPECT_NE(Device::of(a.engine()).uniqueId(), Device::of(b.engine()).uniqueId());
}

// Both worlds live in one process, so differing ids also show that an id without a folder is not
// shared through static state.
TEST(DeviceId, WithoutADataFolderTheIdLastsOneRun) {
    TestWorld a, b;
    std::string one = Device::of(a.engine()).uniqueId(), two = Device::of(b.engine()).uniqueId();
    EXPECT_TRUE(DeviceId::isUuid(one));
    EXPECT_NE(one, two);
}

TEST(DeviceId, ADamagedFileIsReplacedByAFreshId) {
    TempDir data;
    std::ofstream(data.path() / DeviceId::fileName) << "garbage\n";
    std::string id = DeviceId::load(data.path());
    EXPECT_TRUE(DeviceId::isUuid(id));
    // A second load giving the same id shows that the fresh one took the place of the garbage on
    // disk.
    EXPECT_EQ(DeviceId::load(data.path()), id);
}

TEST(DeviceId, AFolderThatCannotBeWrittenGivesAnIdForThisRun) {
    TempDir data;
    std::ofstream(data.path() / "file") << "x";
    std::size_t mark = Log::history().size();
    // A regular file stands where a parent folder is needed, so creating the path fails whatever
    // the user's permissions are.
    std::string id = DeviceId::load(data.path() / "file" / "sub");   // a path under a file
    EXPECT_TRUE(DeviceId::isUuid(id));
    EXPECT_TRUE(Log::containsSince("Device: cannot keep the device id", mark));
}

}  // namespace
}  // namespace rollway::test
