#include "tests/common/EngineFixture.h"

namespace Tavo::Testing {

std::vector<std::string>& HookRecorder::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

}  // namespace Tavo::Testing
