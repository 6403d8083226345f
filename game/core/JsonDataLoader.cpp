/*
 * Builds the log line and error texts that the table loader's template code calls for.
 */
#include "game/core/JsonDataLoader.h"

#include "engine/core/Log.h"

namespace Game::Framework::detail {

void LogTableError(std::string_view error, std::string_view path) {
    // The parts join without a separator: error "bad" and path "a" log "badpath:a".
    Kiva::Log::Error(std::string(error) + "path:" + std::string(path));
}

std::string TableLoadErrorText(std::string_view path) { return "JsonDataLoader 加载错误" + std::string(path); }

std::string MissingRowText(std::string_view table, int id) {
    return "no row with id " + std::to_string(id) + " in table " + std::string(table);
}

}  // namespace Game::Framework::detail
