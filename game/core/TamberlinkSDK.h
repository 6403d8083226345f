#pragma once
// TamberlinkSDK: the bridge to the Android statistics SDK. When it wakes it
// obtains the SDK's statistics service ("com.vombra.corvanesdk.CorvaneSdk",
// static "getStatisticsService") and reports the start event
// send(1, "app_open", "", empty java.util.HashMap). On any other platform it
// logs "统计服务仅在Android平台可用" and does nothing else. Failures are logged
// and swallowed: statistics never disturb the game.
#include <map>
#include <string>

#include "engine/os/AndroidBridge.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Tavo::Game {

class TamberlinkSDK : public Kiva::ScriptBehaviour {
public:
    static constexpr const char* kSdkClass = "com.vombra.corvanesdk.CorvaneSdk";

    void Awake() override { InitializeStatisticsService(); }
    void InitializeStatisticsService();
    // `datas` may be null.
    void SendStatistics(int platformType, const std::string& action, const std::string& type,
                        const std::map<std::string, std::string>* datas);
    bool hasService() const { return statisticsService != nullptr; }

private:
    bool ObtainService();  // steps shared by both operations

    Kiva::JavaObjectPtr statisticsService;
};

}  // namespace Tavo::Game
