// The key-value store's file: whatever a damaged disk, an older build or a
// foreign tool left in it opens without a crash (an unusable file is moved
// aside), and every getter answers for every stored row.
//
// Input: first byte even -> the rest is the whole database file; odd -> the
// rest is a list of rows (key, kind, value of any SQLite type) written with
// the store's own table layout.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

void WriteRows(const fs::path& file, Tavo::Fuzz::InputReader& in, std::vector<std::string>& keys) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put, nullptr);
    for (int row = 0; row < 16 && !in.Empty() && put; ++row) {
        const std::string_view key = in.ShortText(32);
        keys.emplace_back(key);
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 2, static_cast<int>(static_cast<std::int8_t>(in.Byte())));
        switch (in.Byte() % 5) {
            case 0: sqlite3_bind_null(put, 3); break;
            case 1: sqlite3_bind_int64(put, 3, static_cast<sqlite3_int64>(in.U64())); break;
            case 2: {
                const std::uint64_t bits = in.U64();
                double d;
                static_assert(sizeof d == sizeof bits);
                __builtin_memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(put, 3, d);
                break;
            }
            case 3: {
                const std::string_view text = in.ShortText();
                sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const std::string_view blob = in.ShortText();
                sqlite3_bind_blob(put, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}

void RemoveStoreFiles(const fs::path& file) {
    std::error_code ec;
    const fs::path dir = file.parent_path();
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(file.filename().string(), 0) == 0) fs::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = Tavo::Fuzz::SetUpProcess();
    const fs::path file = dir / "kv-fuzz.db";
    RemoveStoreFiles(file);
    Tavo::Fuzz::InputReader in(data, size);
    std::vector<std::string> keys = {"", "k", "volume", "lang"};
    if (in.Byte() % 2 == 0) {
        const std::string_view bytes = in.Rest();
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        WriteRows(file, in, keys);
    }
    Kiva::KeyValueStore::Open(file);
    for (const std::string& key : keys) {
        (void)Kiva::KeyValueStore::HasKey(key);
        (void)Kiva::KeyValueStore::GetString(key, "d");
        (void)Kiva::KeyValueStore::GetInt(key, 3);
        (void)Kiva::KeyValueStore::GetFloat(key, 0.5f);
    }
    // A change saved over the opened file must work too.
    Kiva::KeyValueStore::SetInt("k", 1);
    (void)Kiva::KeyValueStore::Save();
    Kiva::KeyValueStore::Close();
    RemoveStoreFiles(file);
    return 0;
}
