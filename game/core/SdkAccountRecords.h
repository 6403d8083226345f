#pragma once
// Records of the account platform (real-name status, login and registration
// answers). The offline game never creates them.
#include <cstdint>
#include <string>

namespace Tavo::Game {

struct SdkAdultInfo {
    std::int32_t realNameAuthStatus = 0;
    std::int32_t openRealNameAuth = 0;
    std::int32_t age = 0;
};

struct SdkLoginInfo {
    std::string userId;
    std::string unifiedToken;
    std::string extension;
};

struct SdkRegistInfo {
    std::string userId;
    std::string unifiedToken;
    std::string extension;
};

}  // namespace Tavo::Game
