/*
 * Sends usage events to a Java statistics service through the Android bridge. Waking obtains the
 * service handle and, if that works, sends one start event. SendStatistics can also be called
 * later and obtains the handle itself when none is held. Failures end in the log and not with the
 * caller.
 */
#include "game/core/TamberlinkSDK.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/Application.h"

namespace Tavo::Game {
namespace {

Kiva::AndroidBridge* Bridge() {
    Kiva::AndroidBridge* b = Kiva::AndroidBridge::current();
    // Throwing spares the callers a null test; both uses stand inside a try block.
    if (!b) throw Kiva::JavaError("no Java bridge on this platform");
    return b;
}

}  // namespace

// Separates two failures: a call that returns no object and a call that throws. Both are logged
// and give false.
bool TamberlinkSDK::ObtainService() {
    try {
        statisticsService = Bridge()->CallStatic(kSdkClass, "getStatisticsService", {});
        if (statisticsService)
            Kiva::Log::Info("统计服务初始化成功");
        else
            Kiva::Log::Error("无法获取统计服务实例");
    } catch (const std::exception& e) {
        // Drops a handle held from before, so the return value and hasService() both report the
        // failure.
        statisticsService.reset();
        Kiva::Log::Error(std::string("初始化统计服务时出错: ") + e.what() + "\n" + Kiva::Log::CaptureStackTrace());
    }
    return statisticsService != nullptr;
}

void TamberlinkSDK::InitializeStatisticsService() {
    if (!Kiva::Application::IsAndroid()) {
        Kiva::Log::Warning("统计服务仅在Android平台可用");
        return;
    }
    if (!ObtainService()) return;
    try {
        SendStatistics(1, "app_open", "", nullptr);
    } catch (const std::exception& e) {
        Kiva::Log::Error(std::string("初始化统计服务时出错: ") + e.what() + "\n" + Kiva::Log::CaptureStackTrace());
    }
}

void TamberlinkSDK::SendStatistics(int platformType, const std::string& action, const std::string& type,
                                   const std::map<std::string, std::string>* datas) {
    if (!Kiva::Application::IsAndroid()) {
        Kiva::Log::Warning("统计数据发送仅支持Android平台");
        return;
    }
    if (!statisticsService) {
        Kiva::Log::Error("StatisticsService未初始化");
        // A failed start is not final, since each send without a handle tries to obtain it again.
        if (!ObtainService()) return;
    }
    try {
        Kiva::AndroidBridge* bridge = Bridge();
        Kiva::JavaObjectPtr map = bridge->NewObject("java.util.HashMap", {});
        // Null and empty `datas` take the same path: a warning, then a send with the empty map.
        // The start event passes null, so it logs this warning too.
        if (datas && !datas->empty()) {
            for (const auto& [k, v] : *datas) bridge->Call(map, "put", {k, v});
        } else {
            Kiva::Log::Warning("datas参数为null，将发送空的HashMap对象");
        }
        bridge->Call(statisticsService, "send", {platformType, action, type, map});
        Kiva::Log::Info(Kiva::FormatIndexed("成功发送统计数据: platformType={0}, action={1}, type={2}", platformType, action, type));
    } catch (const std::exception& e) {
        Kiva::Log::Error(std::string("发送统计数据时出错: ") + e.what() + "\n" + Kiva::Log::CaptureStackTrace());
    }
}

}  // namespace Tavo::Game
