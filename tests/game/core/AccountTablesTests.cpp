/*
 * Checks the text returned for SDK error codes: listed codes give their own description, others
 * such as 42 fall back to "未知错误", and the list of codes holds 51 entries.
 */
#include <gtest/gtest.h>

#include "game/core/SDKErrorCode.h"
#include "game/core/ServerError.h"  // compiled here; read directly by callers

using Assets::Code::Cs::SDKErrorCode;

TEST(SDKErrorCode, DescriptionsOfKnownAndUnknownCodes) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "操作成功"}, {-1, "操作失败"}, {1055, "TOKEN无效或已失效!"}, {1078, "登录手机每年可换绑次数已用完!"},
        {1076, "未知错误"}, {1001, "未知错误"}, {1061, "未知错误"}, {42, "未知错误"},
    };
    for (const auto& c : cases) EXPECT_EQ(SDKErrorCode::GetErrorDescription(c.code), c.text) << c.code;
    EXPECT_EQ(SDKErrorCode::ErrorCodes().size(), 51u);
}
