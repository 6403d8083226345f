/*
 * Exercises typed preferences over a real store file from both ends: through the typed setters and
 * getters, and by reading or planting the raw text underneath. A value is kept under a prefixed
 * key as a type tag, a bar and the Base64 of its reversed bytes. A getter that cannot read what it
 * finds returns the caller's default. The store is reached through static functions, so the
 * fixture opens it before each test and closes it afterwards.
 */
#include "engine/io/TypedPrefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/os/DateTime.h"
#include "engine/io/KeyValueStore.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using Kiva::DateTime;
using Kiva::DateTimeKind;
using Kiva::KeyValueStore;
using Kiva::TypedPrefs;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;

namespace {

// Every test gets its own store file; Reopen simulates a restart.
class TypedPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::Open(dir_ / "prefs.db"); }
    void TearDown() override { KeyValueStore::Close(); }
    // Saving comes before closing so that the values read afterwards come from the file. A failed
    // save fails the test and skips the close and reopen.
    void Reopen() {
        ASSERT_TRUE(TypedPrefs::Save());
        KeyValueStore::Close();
        KeyValueStore::Open(dir_ / "prefs.db");
    }

    // As a fixture member, the directory exists before SetUp opens the store in it and goes away
    // only after TearDown has closed the store.
    TempDir dir_{"typed-prefs"};
};

}  // namespace

TEST_F(TypedPrefsTest, EveryKindRoundTripsThroughASavedStore) {
    const nlohmann::ordered_json object = {{"Items", {{"20002", {{"ItemId", 20002}, {"ItemCount", 5}, {"Quality", 1}}}}},
                                           {"Note", "关键"}};
    // The three kinds are paired with ticks from inside the range, its top and its bottom, so a
    // lost kind or a truncated count would show.
    const DateTime utc(638000000000000000, DateTimeKind::Utc);
    const DateTime local(DateTime::MaxTicks, DateTimeKind::Local);
    const DateTime unspecified(0, DateTimeKind::Unspecified);

    // The text contains the bar that also separates tag and payload. Base64 has no bar in its
    // alphabet, so the two cannot be confused.
    TypedPrefs::SetString("text", "1|1 中文");
    TypedPrefs::SetString("empty", "");
    TypedPrefs::SetInt("min", std::numeric_limits<std::int32_t>::min());
    TypedPrefs::SetInt("max", std::numeric_limits<std::int32_t>::max());
    TypedPrefs::SetInt("minus1", -1);
    TypedPrefs::SetDateTime("utc", utc);
    TypedPrefs::SetDateTime("local", local);
    TypedPrefs::SetDateTime("unspecified", unspecified);
    TypedPrefs::SetObject("object", object);
    Reopen();

    // The defaults passed here differ from the stored values, so a getter that fell back to its
    // default would fail.
    EXPECT_EQ(TypedPrefs::GetString("text", "x"), "1|1 中文");
    EXPECT_EQ(TypedPrefs::GetString("empty", "x"), "");
    EXPECT_EQ(TypedPrefs::GetInt("min", 7), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TypedPrefs::GetInt("max", 7), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TypedPrefs::GetInt("minus1", 7), -1);
    for (const auto& [key, expected] : {std::pair{"utc", utc}, std::pair{"local", local}, std::pair{"unspecified", unspecified}}) {
        SCOPED_TRACE(key);
        const DateTime got = TypedPrefs::GetDateTime(key, DateTime(5));
        EXPECT_EQ(got.Ticks(), expected.Ticks());
        EXPECT_EQ(got.Kind(), expected.Kind());
    }
    const auto gotObject = TypedPrefs::GetObject("object");
    EXPECT_EQ(gotObject, object);
    EXPECT_EQ(gotObject.dump(), object.dump()) << "members keep their order";
}

TEST_F(TypedPrefsTest, StoredFormIsTagBarAndBase64OfReversedBytesUnderThePrefix) {
    TypedPrefs::SetString("s", "abc");
    TypedPrefs::SetString("zh", "关");
    TypedPrefs::SetInt("i", 1);
    TypedPrefs::SetDateTime("dt", DateTime(1, DateTimeKind::Utc));
    TypedPrefs::SetObject("o", nlohmann::ordered_json{{"a", 1}});

    // "abc" reversed is "cba", which encodes to Y2Jh. Bytes are reversed, not characters: 关 is E5
    // 85 B3 in UTF-8 and is stored as B3 85 E5.
    EXPECT_EQ(KeyValueStore::GetString("tp.s"), "s|Y2Jh");
    EXPECT_EQ(KeyValueStore::GetString("tp.zh"), "s|s4Xl");
    EXPECT_EQ(KeyValueStore::GetString("tp.i"), "i|AAAAAQ==");
    // These eight bytes, most significant first, hold 5 and not the bare tick count 1, because the
    // kind shares them with the ticks.
    EXPECT_EQ(KeyValueStore::GetString("tp.dt"), "dt|AAAAAAAAAAU=");
    EXPECT_EQ(KeyValueStore::GetString("tp.o"), "o|fTE6ImEiew==");
    EXPECT_FALSE(KeyValueStore::HasKey("s")) << "nothing is written under the bare key";
}

TEST_F(TypedPrefsTest, UnreadableValuesGiveTheDefault) {
    struct Case {
        const char* name;
        const char* stored;  // null: key missing
        bool warns;
    };
    // The rows fail at different stages. "s|AAAAAQ==" carries a valid payload for the integer 1
    // under the wrong tag, while "i|AAAA" is valid Base64 but yields three bytes where an integer
    // needs four.
    const Case cases[] = {
        {"missing key", nullptr, false},
        {"another type's tag", "s|AAAAAQ==", true},
        {"no tag", "AAAAAQ==", true},
        {"bad Base64 character", "i|AAA*AQ==", true},
        {"Base64 length not a multiple of four", "i|AAAAAQ=", true},
        {"padding inside", "i|AA==AAAA", true},
        {"wrong byte count", "i|AAAA", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::DeleteKey("tp.n");
        if (c.stored) KeyValueStore::SetString("tp.n", c.stored);
        LogCapture log;
        EXPECT_EQ(TypedPrefs::GetInt("n", 77), 77);
        EXPECT_EQ(log.Count(Kiva::LogType::Warning), c.warns ? 1u : 0u) << log.Dump();
    }

    // Encode supplies the right tag and valid Base64, so this value gets past those checks and is
    // refused only for its ticks.
    KeyValueStore::SetString("tp.dt", TypedPrefs::Encode("dt", std::string(8, '\xFF')));
    EXPECT_EQ(TypedPrefs::GetDateTime("dt", DateTime(3)).Ticks(), 3) << "ticks beyond the calendar range";

    KeyValueStore::SetString("tp.o", TypedPrefs::Encode("o", "{\"a\":"));
    EXPECT_EQ(TypedPrefs::GetObject("o", {{"d", 1}}), (nlohmann::ordered_json{{"d", 1}})) << "JSON that does not parse";
}

TEST_F(TypedPrefsTest, HasAndDeleteWorkOnThePrefixedKey) {
    EXPECT_FALSE(TypedPrefs::HasKey("k"));
    TypedPrefs::SetInt("k", 3);
    EXPECT_TRUE(TypedPrefs::HasKey("k"));
    EXPECT_TRUE(KeyValueStore::HasKey(TypedPrefs::StoreKey("k")));
    TypedPrefs::DeleteKey("k");
    EXPECT_FALSE(TypedPrefs::HasKey("k"));
    EXPECT_EQ(TypedPrefs::GetInt("k", 9), 9);
}
